// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Form1.h"
#include "TemporarySettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

// Form1 with a hook at every yield of the generator, where a test can inject
// events or slow the run down. Injected events are delivered at that yield.
class SteppedForm : public Form1
{
public:
    std::function<void(int yield)> atYield;
    int yields = 0;
    // False for a hook that only sends its events, which are delivered as
    // they are sent: the events waiting in the queue are then handed out at
    // the window's own pace, as in a run without the hook. Under Wine each
    // look at an empty queue gives the core away to every other runnable
    // task, and an eight-character run has 69,281 yields: on a loaded
    // machine a hand-out at every yield costs minutes.
    bool eventsAtEveryYield = true;

protected:
    void yieldToEvents() override
    {
        ++yields;
        if (atYield) {
            atYield(yields);
            if (eventsAtEveryYield)
                QCoreApplication::processEvents();
            else
                Form1::yieldToEvents();
        } else {
            Form1::yieldToEvents();
        }
    }
};

// The window's controls, found by name as a screen reader or a test sees them.
struct Controls
{
    explicit Controls(QWidget &form)
        : txtString(find<QLineEdit>(form, "txtString"))
        , CmdAzzera(find<QPushButton>(form, "CmdAzzera"))
        , List1(find<QListView>(form, "List1"))
        , lblRésultat(find<QLabel>(form, "lblRésultat"))
        , chkDoublons(find<QCheckBox>(form, "chkDoublons"))
        , lblPermuts(find<QLabel>(form, "lblPermuts"))
        , Label1(find<QLabel>(form, "Label1"))
        , OptMaiuscole(find<QRadioButton>(form, "OptMaiuscole"))
        , OptNumeri(find<QRadioButton>(form, "OptNumeri"))
        , Command1(find<QPushButton>(form, "Command1"))
        , CmdEsci(find<QPushButton>(form, "CmdEsci"))
        , Image1(find<QLabel>(form, "Image1"))
    {
    }

    QStringList listed() const
    {
        QStringList words;
        const QAbstractItemModel *model = List1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            words << model->index(row, 0).data().toString();
        return words;
    }

    QLineEdit *txtString;
    QPushButton *CmdAzzera;
    QListView *List1;
    QLabel *lblRésultat;
    QCheckBox *chkDoublons;
    QLabel *lblPermuts;
    QLabel *Label1;
    QRadioButton *OptMaiuscole;
    QRadioButton *OptNumeri;
    QPushButton *Command1;
    QPushButton *CmdEsci;
    QLabel *Image1;

private:
    template <typename Widget>
    static Widget *find(QWidget &form, const char *name)
    {
        auto *widget = form.findChild<Widget *>(QString::fromUtf8(name));
        if (!widget)
            qFatal("Form1 has no %s", name);
        return widget;
    }
};

// The controls whose caption does not fit them whole in the fonts they get,
// the labels holding the longest texts a run writes.
inline QStringList cutCaptions(Controls &ui)
{
    QStringList cut;
    // Push buttons ask for a minimum width of their own, so measure the caption.
    for (QPushButton *button : {ui.CmdAzzera, ui.Command1, ui.CmdEsci}) {
        const int caption = button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&')));
        if (caption + 8 > button->width())
            cut << QStringLiteral("%1 needs %2").arg(button->objectName()).arg(caption + 8);
    }
    for (QAbstractButton *option : std::initializer_list<QAbstractButton *>{ui.chkDoublons, ui.OptMaiuscole, ui.OptNumeri}) {
        const bool check = qobject_cast<QCheckBox *>(option) != nullptr;
        QStyle *style = option->style();
        const int needed = style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, option)
            + style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, option)
            + option->fontMetrics().horizontalAdvance(option->text().remove(QLatin1Char('&')));
        if (needed > option->width())
            cut << QStringLiteral("%1 needs %2").arg(option->objectName()).arg(needed);
    }
    if (ui.Label1->heightForWidth(ui.Label1->width()) > ui.Label1->height())
        cut << QStringLiteral("Label1 needs %1 high").arg(ui.Label1->heightForWidth(ui.Label1->width()));
    ui.lblPermuts->setText(QStringLiteral("Numero di Vorteno = 40320"));
    ui.lblRésultat->setText(QStringLiteral("Trovate : 40320 / 40320"));
    for (QLabel *label : {ui.lblPermuts, ui.lblRésultat}) {
        if (label->sizeHint().width() > label->width())
            cut << QStringLiteral("%1 needs %2").arg(label->objectName()).arg(label->sizeHint().width());
    }
    return cut;
}

// A fresh window for every test function, shown and active, with its
// controls at hand, opened as in the user's first session ever.
template <typename Window>
class WindowFixture
{
protected:
    enum class Session { First, Later };

    // A later session keeps what the earlier ones left in the settings.
    bool openWindow(Session session = Session::First)
    {
        if (!settings.isValid())
            return false;
        if (session == Session::First)
            settings.forget();
        form = std::make_unique<Window>();
        ui = std::make_unique<Controls>(*form);
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }

    void closeWindow()
    {
        ui.reset();
        form.reset();
    }

    void compute(const QString &text, bool exclude)
    {
        ui->txtString->setText(text);
        ui->chkDoublons->setChecked(exclude);
        QTest::mouseClick(ui->Command1, Qt::LeftButton);
    }

    TemporarySettings settings;
    std::unique_ptr<Window> form;
    std::unique_ptr<Controls> ui;
};

// What a modal message box showed, and whether one showed at all.
struct MessageSeen
{
    bool shown = false;
    QString title;
    QString text;
    bool onlyOk = false;
    bool noIcon = false;
};

// Answers the next message box with OK, polling for it for up to two seconds:
// the box runs an event loop of its own, inside the click that opened it.
inline void answerNextMessageBox(MessageSeen &seen)
{
    auto *poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(2000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, &seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen.shown = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.onlyOk = box->standardButtons() == QMessageBox::Ok;
            seen.noIcon = box->icon() == QMessageBox::NoIcon;
            box->button(QMessageBox::Ok)->click();
        } else if (!deadline->hasExpired()) {
            return;
        }
        poll->deleteLater();
        poll->stop();
    });
    poll->start(10);
}
