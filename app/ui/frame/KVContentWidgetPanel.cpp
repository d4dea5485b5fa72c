// The form of the main view: the search panel on the left with its two pages (recordings by time,
// tags), and on the right the grid, the timeline and the control bar.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "CHCheckWidget.h"
#include "CheckComboBox.h"
#include "FileTableByTag.h"
#include "FileTableByTime.h"
#include "FilelistByEvent.h"
#include "KVChannelChoose.h"
#include "KVComboBox.h"
#include "KVContentWidget.h"
#include "KVFaceDevBtn.h"
#include "KvCalendar.h"
#include "LanguageTable.h"
#include "PlaybackControlBar.h"
#include "periodDateTimeEdit.h"
#include "periodDateTimePopup.h"

namespace {

// Indices into LanguageTable::text used by retranslatePanel.
constexpr int kTextDownload = 60;
constexpr int kTextByTime = 90;
constexpr int kTextSelectDisk = 91;
constexpr int kTextHide = 92;
constexpr int kTextSearch = 98;
constexpr int kTextRecordType = 99;
constexpr int kTextCardFolders = 201;
constexpr int kTextChooseRecordTypes = 214;
constexpr int kTextShowPanel = 215;

// Size hint given to each stream type item in the drop-down list.
constexpr int kStreamItemWidth = 300;
constexpr int kStreamItemHeight = 30;
// Not passed through LanguageTable; retranslatePanel leaves these captions as they are.
constexpr auto kReplayTabText = "Replay Record";
constexpr auto kTagTabText = "Tag Record";

// The buddy lets the label's mnemonic move focus to its field.
QLabel* makeLabel(const QString& objectName, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setBuddy(buddy);
    return label;
}

QPushButton* makeButton(const QString& objectName, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

// The layout has no parent; it belongs to whatever layout it is added to.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return layout;
}

// A label before its field, the field taking the rest of the row.
QHBoxLayout* fieldRow(std::initializer_list<QWidget*> widgets) {
    QHBoxLayout* layout = row(widgets);
    // Index 1 is the field, so in a row with a third widget (the record type "..." button) that
    // widget keeps its own size.
    layout->setStretch(1, 1);
    return layout;
}

// A page scrolls rather than squeezing its tables on a small screen.
QScrollArea* scrolling(QWidget* page, const QString& objectName) {
    auto* area = new QScrollArea;
    area->setObjectName(objectName);
    area->setWidget(page);
    // A resizable widget follows the area's width; with the horizontal bar off, a page only ever
    // scrolls vertically.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

KVFaceDevBtn* makeTab(const QString& objectName, const QString& text, QWidget* parent) {
    auto* tab = new KVFaceDevBtn(parent);
    tab->setObjectName(objectName);
    tab->setText(text);
    tab->setAlignment(Qt::AlignCenter);
    // These buttons serve as page tabs, which cannot be closed.
    tab->hideCloseButton();
    return tab;
}

}  // namespace

// Builds the left panel (tabs over a stack of the two pages), the right frame (show-panel arrow
// beside the playback area) and puts them side by side.
void KVContentWidget::buildForm() {
    m_pLeftFrame = new QFrame(this);
    m_pLeftFrame->setObjectName("m_pLeftFrame");
    // Wide enough for the two page tabs side by side.
    m_pLeftFrame->setFixedWidth(2 * KVFaceDevBtn::kWidth + 8);
    m_pBtnReplay = makeTab("m_pBtnReplay", kReplayTabText, m_pLeftFrame);
    m_pBtnTag = makeTab("m_pBtnTag", kTagTabText, m_pLeftFrame);
    m_pBtnReplay->setSelected(true, true);
    m_pBtnTag->setSelected(false, true);
    stackedWidget = new QStackedWidget(m_pLeftFrame);
    stackedWidget->setObjectName("stackedWidget");
    // The stack order is relied on by showPage: index 0 is the recordings page, 1 the tag page.
    stackedWidget->addWidget(scrolling(buildReplayPage(), "page_5"));
    stackedWidget->addWidget(scrolling(buildTagPage(), "page_6"));
    auto* panelLayout = new QVBoxLayout(m_pLeftFrame);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    auto* tabs = row({m_pBtnReplay, m_pBtnTag});
    tabs->setSpacing(0);
    tabs->addStretch();
    panelLayout->addLayout(tabs);
    panelLayout->addWidget(stackedWidget, 1);

    auto* right = new QFrame(this);
    right->setObjectName("m_pRightFrame");
    // The dark background shows through the grid, timeline and control bar, which do not fill
    // their own.
    right->setStyleSheet("#m_pRightFrame { background: #0c0c0c; }");
    showPanel_ = new QToolButton(right);
    showPanel_->setObjectName("showPanel");
    showPanel_->setArrowType(Qt::RightArrow);
    // The arrow appears only while the left panel is hidden; setPanelShown keeps the two opposite.
    showPanel_->hide();
    auto* playbackArea = new QWidget(right);
    buildPlaybackArea(playbackArea);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(showPanel_, 0, Qt::AlignTop);
    rightLayout->addWidget(playbackArea, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pLeftFrame);
    layout->addWidget(right, 1);
    // connectPanel calls setResultCommandsEnabled, which needs the control bar that
    // buildPlaybackArea has just created.
    connectPanel();
}

QWidget* KVContentWidget::buildReplayPage() {
    auto* page = new QWidget;
    m_pBtnSelect = makeButton("m_pBtnSelect", "Select Disk", page);
    m_pBtnSelectfilepath = makeButton("m_pBtnSelectfilepath", "   Select FilePath", page);
    m_pComSelectPath = new KVComboBox(page);
    m_pComSelectPath->setObjectName("m_pComSelectPath");
    // Entry 0 is a placeholder with no text here; retranslatePanel gives it the select-disk text.
    m_pComSelectPath->addEntry(QString(), 0);
    m_pSelectWidget = new KVChannelChoose(page);
    m_pSelectWidget->setObjectName("m_pSelectWidget");
    m_pChannelWidget = new CHCheckWidget(page);
    m_pChannelWidget->setObjectName("m_pChannelWidget");
    periodLineEdit = new periodDateTimeEdit(page);
    periodLineEdit->setObjectName("periodLineEdit");
    label_4 = makeLabel("label_4", "Time", periodLineEdit, page);
    m_pCombStreamType = new QComboBox(page);
    m_pCombStreamType->setObjectName("m_pCombStreamType");
    for (const char* stream : {"MainStream", "SubStream"})
        m_pCombStreamType->addItem(stream);
    // Every item gets the same fixed size hint, making the list rows taller than the default.
    for (int i = 0; i < m_pCombStreamType->count(); ++i)
        m_pCombStreamType->setItemData(i, QSize(kStreamItemWidth, kStreamItemHeight), Qt::SizeHintRole);
    label_5 = makeLabel("label_5", "Stream Type", m_pCombStreamType, page);
    m_pCheckRecordWidget = new CheckComboBox(page);
    m_pCheckRecordWidget->setObjectName("m_pCheckRecordWidget");
    // This label and the buttons with empty text get their words in retranslatePanel.
    label = makeLabel("label", QString(), m_pCheckRecordWidget, page);
    m_pBtnRecordType = makeButton("m_pBtnRecordType", "...", page);
    m_pBtnRecordType->setFixedWidth(36);
    m_pBtnSearch = makeButton("m_pBtnSearch", QString(), page);
    m_pBtnHide = makeButton("m_pBtnHide", QString(), page);
    tabWidget = new QTabWidget(page);
    tabWidget->setObjectName("tabWidget");
    // The table gets its parent from addTab below.
    m_pTabByTime = new FileTableByTime;
    m_pTabByTime->setObjectName("m_pTabByTime");
    m_pTabByEvent = new FilelistByEvent;
    m_pTabByEvent->setObjectName("m_pTabByEvent");
    // The tab caption stays empty until retranslatePanel sets tab 0.
    tabWidget->addTab(m_pTabByTime, QString());
    // The listing by event holds nothing yet: as a tab it would only puzzle.
    m_pTabByEvent->setParent(page);
    m_pTabByEvent->hide();
    m_pBtnDownload = makeButton("m_pBtnDownload", QString(), page);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({m_pBtnSelect, m_pBtnSelectfilepath}));
    layout->addWidget(m_pComSelectPath);
    layout->addWidget(m_pSelectWidget);
    layout->addWidget(m_pChannelWidget);
    layout->addLayout(fieldRow({label_4, periodLineEdit}));
    layout->addLayout(fieldRow({label_5, m_pCombStreamType}));
    layout->addLayout(fieldRow({label, m_pCheckRecordWidget, m_pBtnRecordType}));
    layout->addLayout(row({m_pBtnSearch, m_pBtnHide}));
    // The result table takes all spare height; the download button stays at the bottom.
    layout->addWidget(tabWidget, 1);
    layout->addWidget(m_pBtnDownload);
    return page;
}

QWidget* KVContentWidget::buildTagPage() {
    auto* page = new QWidget;
    m_pBtnSelectTag = makeButton("m_pBtnSelectTag", QString(), page);
    m_pSelectWidgetTag = new KVChannelChoose(page);
    m_pSelectWidgetTag->setObjectName("m_pSelectWidgetTag");
    m_pChannelWidgetTag = new CHCheckWidget(page);
    m_pChannelWidgetTag->setObjectName("m_pChannelWidgetTag");
    periodLineEditTag = new periodDateTimeEdit(page);
    periodLineEditTag->setObjectName("periodLineEditTag");
    label_6 = makeLabel("label_6", "Time", periodLineEditTag, page);
    m_pLineKeyWord = new QLineEdit(page);
    m_pLineKeyWord->setObjectName("m_pLineKeyWord");
    label_2 = makeLabel("label_2", "Keyword:", m_pLineKeyWord, page);
    m_pBtnSearchTag = makeButton("m_pBtnSearchTag", QString(), page);
    m_pBtnHideTag = makeButton("m_pBtnHideTag", QString(), page);
    tabWidget_2 = new QTabWidget(page);
    tabWidget_2->setObjectName("tabWidget_2");
    m_pTabByTag = new FileTableByTag;
    m_pTabByTag->setObjectName("m_pTabByTag");
    // The tag page has a single tab and no download button.
    tabWidget_2->addTab(m_pTabByTag, kTagTabText);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_pBtnSelectTag);
    layout->addWidget(m_pSelectWidgetTag);
    layout->addWidget(m_pChannelWidgetTag);
    layout->addLayout(fieldRow({label_6, periodLineEditTag}));
    layout->addLayout(fieldRow({label_2, m_pLineKeyWord}));
    layout->addLayout(row({m_pBtnSearchTag, m_pBtnHideTag}));
    layout->addWidget(tabWidget_2, 1);
    return page;
}

void KVContentWidget::connectPanel() {
    connect(m_pBtnReplay, &KVFaceDevBtn::btnClicked, this, &KVContentWidget::OnReplayWidgetClick);
    connect(m_pBtnTag, &KVFaceDevBtn::btnClicked, this, &KVContentWidget::OnTagWidgetClick);
    // Both pages share slots: the two select buttons, choosers, channel lists, calendars and
    // search buttons each reach one handler.
    connect(m_pBtnSelect, &QPushButton::clicked, this, &KVContentWidget::on_m_pBtnSelect_clicked);
    connect(m_pBtnSelectTag, &QPushButton::clicked, this, &KVContentWidget::on_m_pBtnSelect_clicked);
    connect(m_pBtnSelectfilepath, &QPushButton::clicked, this, &KVContentWidget::on_m_pBtnSelectfilepath_clicked);
    connect(m_pComSelectPath, QOverload<int>::of(&QComboBox::activated), this, &KVContentWidget::onComSelectPath);
    connect(m_pComSelectPath, &KVComboBox::removeItemReq, this, &KVContentWidget::removeItemRsp);
    for (KVChannelChoose* chooser : {m_pSelectWidget, m_pSelectWidgetTag})
        connect(chooser, &KVChannelChoose::getSelectChs, this, &KVContentWidget::getSelectChsSlot);
    for (CHCheckWidget* channels : {m_pChannelWidget, m_pChannelWidgetTag})
        connect(channels, &CHCheckWidget::ChkStateChangeSig, this, &KVContentWidget::ChkStateChangeSlot);
    for (periodDateTimeEdit* period : {periodLineEdit, periodLineEditTag})
        connect(period->calendar(), &KvCalendar::monthChanged, this, &KVContentWidget::monSearchSD);
    connect(m_pCombStreamType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KVContentWidget::onComSelectStreamType);
    connect(m_pCheckRecordWidget, &CheckComboBox::recordTypesChosen, this,
            [this] { recordTypeMask_ = m_pCheckRecordWidget->recordTypeMask(); });
    connect(m_pBtnRecordType, &QPushButton::clicked, this, &KVContentWidget::onBtnRecordTypeClick);
    for (QPushButton* search : {m_pBtnSearch, m_pBtnSearchTag})
        connect(search, &QPushButton::clicked, this, &KVContentWidget::onBtnSearchClicked);
    for (QPushButton* hide : {m_pBtnHide, m_pBtnHideTag})
        connect(hide, &QPushButton::clicked, this, [this] { setPanelShown(false); });
    connect(showPanel_, &QToolButton::clicked, this, [this] { setPanelShown(true); });
    connect(m_pTabByTag, &FileTableByTag::playSig, this, &KVContentWidget::onSearchTagVideo);

    // Nothing to search before a store is open.
    for (QPushButton* search : {m_pBtnSearch, m_pBtnSearchTag})
        search->setEnabled(false);
    connect(m_pBtnDownload, &QPushButton::clicked, this, &KVContentWidget::onDownLoadBtnClicked);
    // The table's own download request runs the same export as the button.
    connect(m_pTabByTime, &FileTableByTime::downloadSig, this, &KVContentWidget::onDownLoadBtnClicked);
    // Play stays off until a search yields records.
    setResultCommandsEnabled(false);
}

void KVContentWidget::retranslatePanel() {
    m_pBtnSelect->setText(LanguageTable::text(kTextSelectDisk));
    m_pBtnSelectTag->setText(LanguageTable::text(kTextSelectDisk));
    // The placeholder entry shares the text of the select buttons.
    m_pComSelectPath->setEntryText(0, LanguageTable::text(kTextSelectDisk));
    m_pComSelectPath->setToolTip(LanguageTable::text(kTextCardFolders));
    m_pComSelectPath->setAccessibleName(LanguageTable::text(kTextCardFolders));
    for (periodDateTimeEdit* period : {periodLineEdit, periodLineEditTag})
        period->retranslate();
    for (KVChannelChoose* chooser : {m_pSelectWidget, m_pSelectWidgetTag})
        chooser->retranslate();
    label->setText(LanguageTable::text(kTextRecordType));
    m_pCheckRecordWidget->retranslate();
    m_pBtnRecordType->setToolTip(LanguageTable::text(kTextChooseRecordTypes));
    // The accessible name copies the tooltip, so the tooltip must be set first.
    m_pBtnRecordType->setAccessibleName(m_pBtnRecordType->toolTip());
    for (QPushButton* search : {m_pBtnSearch, m_pBtnSearchTag})
        search->setText(LanguageTable::text(kTextSearch));
    for (QPushButton* hide : {m_pBtnHide, m_pBtnHideTag})
        hide->setText(LanguageTable::text(kTextHide));
    showPanel_->setToolTip(LanguageTable::text(kTextShowPanel));
    showPanel_->setAccessibleName(showPanel_->toolTip());
    // Only tab 0 exists on this tab widget.
    tabWidget->setTabText(0, LanguageTable::text(kTextByTime));
    m_pTabByTime->retranslate();
    m_pTabByTag->retranslate();
    m_pBtnDownload->setText(LanguageTable::text(kTextDownload));
}

// Exactly one of the panel and the show-panel arrow is visible at a time.
void KVContentWidget::setPanelShown(bool shown) {
    m_pLeftFrame->setVisible(shown);
    showPanel_->setVisible(!shown);
}

// labelPage_ also steers pagePeriod, pageCalendar, the layout timer and AllplayVideo; true selects
// the tag page at stack index 1.
void KVContentWidget::showPage(bool labels) {
    labelPage_ = labels;
    m_pBtnReplay->setSelected(!labels);
    m_pBtnTag->setSelected(labels);
    stackedWidget->setCurrentIndex(labels ? 1 : 0);
}

KvCalendar* KVContentWidget::pageCalendar() const {
    return pagePeriod()->calendar();
}

periodDateTimeEdit* KVContentWidget::pagePeriod() const {
    return labelPage_ ? periodLineEditTag : periodLineEdit;
}
