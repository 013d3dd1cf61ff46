// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

// Root reads and writes whatever the permissions say. A row that checks a
// permission runs, while this lives, as the user nobody (effective user
// and group, no supplementary groups): for root the switch, for any other
// user nothing. Files the row makes must be made inside its lifetime.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
#ifdef Q_OS_UNIX
        if (geteuid() != 0)
            return;
        const passwd *nobody = getpwnam("nobody");
        if (!nobody) {
            m_failure = QStringLiteral("no user nobody to become");
            return;
        }
        m_groups.resize(std::size_t(getgroups(0, nullptr)));
        m_groups.resize(std::size_t(getgroups(int(m_groups.size()), m_groups.data())));
        m_group = getegid();
        m_switched = true;
        if (setgroups(0, nullptr) != 0 || setegid(nobody->pw_gid) != 0 || seteuid(nobody->pw_uid) != 0) {
            m_failure = QStringLiteral("cannot become nobody: ") + QString::fromLocal8Bit(std::strerror(errno));
            restore();
        }
#endif
    }
    ~AsOrdinaryUser() { restore(); }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    // Empty when the row now runs as an ordinary user.
    QString failure() const { return m_failure; }

private:
    void restore()
    {
#ifdef Q_OS_UNIX
        if (!m_switched)
            return;
        m_switched = false;
        if (seteuid(0) != 0 || setegid(m_group) != 0 || setgroups(m_groups.size(), m_groups.data()) != 0)
            qFatal("AsOrdinaryUser: cannot become root again: %s", std::strerror(errno));
#endif
    }

    QString m_failure;
#ifdef Q_OS_UNIX
    std::vector<gid_t> m_groups;
    gid_t m_group = 0;
    bool m_switched = false;
#endif
};

// The rest of the test function runs as nobody when the condition holds:
// a row that cannot become nobody fails there.
#define RUN_AS_NOBODY_IF(condition, variable)                                                                     \
    std::optional<AsOrdinaryUser> variable;                                                                        \
    if (condition) {                                                                                               \
        variable.emplace();                                                                                        \
        QVERIFY2(variable->failure().isEmpty(), qPrintable(variable->failure()));                                  \
    }
