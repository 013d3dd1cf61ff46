// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"
#include "ui_Form1.h"

#include "AboutVorteno.h"
#include "AcceptedText.h"
#include "AfterFirstPaint.h"
#include "DictionaryDialog.h"
#include "FilterDigitKey.h"
#include "ImmediateAccessKeys.h"
#include "Permutations.h"
#include "SystemMenuEntry.h"
#include "TextSaver.h"
#include "TypedCharacterCode.h"
#include "UserCharacters.h"
#include "WarningBox.h"
#include "WordListMenu.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace {

// The window is laid out for Arial's metrics: each platform asks for a
// family of those metrics that it has, not for one it lacks and whatever
// stands in (Wine has no Arial of its own, but the system's Liberation
// Sans). The list's Tahoma and the credit's Times New Roman are their own.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
const QStringList InterfaceFamilies = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
#else
const QStringList InterfaceFamilies = {QStringLiteral("Liberation Sans")};
#endif

void useInterfaceFamily(QWidget *window)
{
    QFont font = window->font();
    font.setFamilies(InterfaceFamilies);
    window->setFont(font);
}

constexpr int EventSliceMilliseconds = 4;
// A look at the clock costs more than a generator call; a few calls take
// microseconds, so looking every so many yields keeps the slice.
constexpr int YieldsPerClockReading = 32;

// A plain QWidget is a "filler" to a screen reader; this one is the window.
QAccessibleInterface *accessibleWindow(const QString &className, QObject *object)
{
    if (className == QLatin1String("Form1") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

// The window's icon in those sizes: the 32-pixel one, and others for dense
// screens and docks.
QIcon iconOfSides(std::initializer_list<int> sides)
{
    QIcon icon;
    for (int side : sides)
        icon.addFile(QStringLiteral(":/pictures/vorteno-%1.png").arg(side), QSize(side, side));
    return icon;
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::Form1>())
    , m_saver(new TextSaver(this))
    , Timer1(new QTimer(this))
{
    Q_INIT_RESOURCE(pictures);
    static const bool accessibleAsWindow = (QAccessible::installFactory(accessibleWindow), true);
    Q_UNUSED(accessibleAsWindow);
    ui->setupUi(this);
    useInterfaceFamily(this);
    clickAtOnceOnAccessKeys(this);
    setFixedSize(size());
    // The sizes a title bar and a task bar draw: Qt decodes every size it
    // is given before the first frame, so the larger ones come after it.
    setWindowIcon(iconOfSides({16, 32}));
    // Designer stores whole point sizes only.
    QFont listFont = ui->List1->font();
    listFont.setPointSizeF(9.75);
    ui->List1->setFont(listFont);
    ui->List1->setModel(&m_words);
    m_listMenu = new WordListMenu(ui->List1, m_saver);
    // A ? stands for any letter in the dictionary's words.
    m_listMenu->setListCanHoldWords([this] {
        const std::vector<std::u16string> &characters = m_run.strWord;
        return hasLetter(characters) || std::find(characters.begin(), characters.end(), u"?") != characters.end();
    });
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);

    // Connected by pointer to member, never by name: moc rejects non-ASCII
    // names, and a misspelt one would only warn at run time.
    connect(ui->Command1, &QPushButton::clicked, this, &Form1::compute);
    connect(Timer1, &QTimer::timeout, this, &Form1::ShowFoundCount);
    connect(ui->chkDoublons, &QCheckBox::toggled, this, &Form1::clearResults);
    connect(ui->CmdAzzera, &QPushButton::clicked, this, &Form1::reset);
    connect(ui->CmdEsci, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->OptMaiuscole, &QRadioButton::clicked, this, &Form1::selectInputMode);
    connect(ui->OptNumeri, &QRadioButton::clicked, this, &Form1::selectInputMode);
    connect(ui->OptMaiuscole, &QRadioButton::toggled, this, &Form1::keepOptionGroupTabStopAtSelection);
    connect(m_listMenu, &WordListMenu::dictionaryWordsRequested, this, &Form1::showDictionaryWords);
    ui->txtString->installEventFilter(this);

    keepOptionGroupTabStopAtSelection();
    ui->txtString->setFocus();
    // Nothing of ours before the first frame: what the window takes to be
    // ready for more comes after it, while the user has yet to type. The
    // list takes a moment to read, so it waits a turn of its own.
    AfterFirstPaint::call(this, [this] {
        setWindowIcon(iconOfSides({16, 32, 48, 128, 256}));
        // Its access key is V: the system's own entries have R, S, D, N, I
        // and C (Wine's Italian menu M and "&Informazioni su Wine").
        m_systemMenuEntry = new SystemMenuEntry(this, QStringLiteral("Informazioni su &Vorteno…"),
                                                [this] { showAboutVorteno(this); });
        prepareFirstRun();
        QTimer::singleShot(0, this, &Form1::openDictionaryWhenIdle);
    });
}

Form1::~Form1() = default;

bool Form1::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    return (m_systemMenuEntry && m_systemMenuEntry->handleNativeEvent(eventType, message, result))
        || QWidget::nativeEvent(eventType, message, result);
}

void Form1::compute()
{
    std::optional<std::vector<std::u16string>> characters = acceptedText();
    if (!characters)
        return;
    beginRun(*characters);
    if (!generate(std::move(*characters))) {
        // The window was closed at a yield: its store is gone, and so is
        // everything the rest of the run would show.
        QApplication::restoreOverrideCursor();
        return;
    }
    endRun();
}

std::optional<std::vector<std::u16string>> Form1::acceptedText()
{
    AcceptedText text = acceptText(ui->txtString->text());
    if (text.refusal == AcceptedText::Refusal::None)
        return std::move(text.characters);
    showWarning(this, refusalMessage(text.refusal));
    if (text.refusal == AcceptedText::Refusal::TooLong)
        ui->txtString->clear();
    ui->txtString->setFocus();
    return std::nullopt;
}

// Later runs take memory that the run before them gave back; the first
// would take fresh pages, which cost it more than its words do, and load
// what nothing has loaded yet. So the store of an eight-character run of
// one unit each, the run most texts make, is made up front, and ICU's
// character rules and the list's font are loaded.
void Form1::prepareFirstRun()
{
    // A run already under way has its store.
    if (m_running)
        return;
    m_firstRunStore = WordStore::withRoomFor(static_cast<std::size_t>(permutationCount(AcceptedText::MaximumCharacters)),
                                             AcceptedText::MaximumCharacters);
    prepareUserCharacters();
    // Nothing uses the list's font before its first word: loading it and
    // its shaper takes a text, and any will do.
    QFontMetrics(ui->List1->font()).boundingRect(QStringLiteral("A"));
}

void Form1::beginRun(const std::vector<std::u16string> &characters)
{
    m_running = true;
    m_focusBeforeRun = focusWidget();
    ui->Command1->setEnabled(false);
    ui->chkDoublons->setEnabled(false);
    m_focusDuringRun = focusWidget();
    m_words.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Timer1->start();
    ui->lblPermuts->setText(QStringLiteral("Numero di Vorteno = ") + QString::number(permutationCount(characters.size())));
}

bool Form1::generate(std::vector<std::u16string> characters)
{
    m_sinceEvents.start();
    m_yieldsSinceClockReading = 0;
    return runPermutations(m_run, std::move(characters),
                           {
                               [this] { return ui->chkDoublons->isChecked(); },
                               [this] { yieldToEvents(); return !m_unloaded; },
                           },
                           std::exchange(m_firstRunStore, {}));
}

void Form1::endRun()
{
    Timer1->stop();
    const bool focusMovedByUser = focusWidget() != m_focusDuringRun;
    ui->lblRésultat->setText(QStringLiteral("Remplissage liste"));
    ui->lblRésultat->repaint();
    ui->List1->hide();
    m_words.showWords(m_run.rsWords->takeWords());
    m_run.rsWords->close();
    ui->List1->show();
    ShowFoundCount();
    QApplication::restoreOverrideCursor();
    ui->Command1->setEnabled(true);
    ui->chkDoublons->setEnabled(true);
    if (!focusMovedByUser && m_focusBeforeRun)
        m_focusBeforeRun->setFocus();
    m_running = false;
    if (std::exchange(m_dictionaryAfterRun, false))
        QTimer::singleShot(0, this, &Form1::openDictionaryWhenIdle);
}

// A run hands events out at its yields, so the idle moment can come in the
// middle of one: it waits for the run's end then.
void Form1::openDictionaryWhenIdle()
{
    if (m_unloaded)
        return;
    if (m_running) {
        m_dictionaryAfterRun = true;
        return;
    }
    m_dictionary.open();
}

void Form1::setDictionaryOpener(WindowDictionary::Opener opener)
{
    m_dictionary.setOpener(std::move(opener));
}

void Form1::showDictionaryWords()
{
    DictionaryDialog dialog(m_saver, &m_dictionary, this);
    dialog.showWordsOf(m_run.strWord, m_words.words());
    dialog.exec();
}

void Form1::yieldToEvents()
{
    if (++m_yieldsSinceClockReading < YieldsPerClockReading)
        return;
    m_yieldsSinceClockReading = 0;
    if (m_sinceEvents.hasExpired(EventSliceMilliseconds)) {
        QCoreApplication::processEvents();
        m_sinceEvents.start();
    }
}

void Form1::ShowFoundCount()
{
    QString text = QStringLiteral("Trovate : ") + QString::number(m_run.lngFound);
    if (ui->chkDoublons->isChecked())
        text += QStringLiteral(" / ") + QString::number(m_run.lngTotal);
    ui->lblRésultat->setText(text);
}

void Form1::clearResults()
{
    m_words.clear();
    ui->lblPermuts->clear();
    ui->lblRésultat->clear();
}

void Form1::reset()
{
    ui->txtString->clear();
    clearResults();
    ui->txtString->setFocus();
}

void Form1::selectInputMode()
{
    ui->txtString->clear();
    ui->txtString->setFocus();
}

// The option group is one tab stop, and it has to be the selected button.
void Form1::keepOptionGroupTabStopAtSelection()
{
    for (QRadioButton *option : {ui->OptMaiuscole, ui->OptNumeri})
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void Form1::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

void Form1::unload()
{
    Timer1->stop();
    m_run.rsWords.reset();
    m_unloaded = true;
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->txtString) {
        if (event->type() == QEvent::KeyPress)
            return filterKeyPress(*static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            convertToUpperCase();
    }
    return QWidget::eventFilter(watched, event);
}

bool Form1::filterKeyPress(const QKeyEvent &event)
{
    if (!ui->OptNumeri->isChecked())
        return false;
    const std::optional<qint16> code = typedCharacterCode(event);
    if (!code)
        return false;
    const qint16 filtered = FilterDigitKey(*code);
    if (filtered == 0)
        return true;
    if (filtered == 8 && event.key() != Qt::Key_Backspace) {
        // Ctrl+H: the text box would not take it for Backspace by itself.
        ui->txtString->backspace();
        return true;
    }
    return false;
}

void Form1::convertToUpperCase()
{
    if (!ui->OptMaiuscole->isChecked())
        return;
    ui->txtString->setText(QLocale().toUpper(ui->txtString->text()));
    ui->txtString->setCursorPosition(ui->txtString->text().size());
}
