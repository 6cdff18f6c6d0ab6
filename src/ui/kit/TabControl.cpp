/*
 * Builds a tab row and one framed, hidden page per caption, all children of this control. The
 * bar's currentChanged shows the matching page and then re-emits the index, and resizeEvent lays
 * the pages out again so they keep filling the control below the tabs. Each page starts one pixel
 * above the bottom of the tab row, and PlaceOnPage subtracts that same offset, so controls
 * designed in twips of the whole tab control land in the right place on a page.
 */
#include "ui/kit/TabControl.h"

#include "ui/kit/Twips.h"

#include <QFrame>
#include <QTabBar>

namespace zeb {

TabControl::TabControl(const QStringList& captions, QWidget* parent) : QWidget(parent) {
    m_bar = new QTabBar(this);
    m_bar->setObjectName(QStringLiteral("SSTab1Bar"));
    m_bar->setExpanding(false);
    m_bar->setDrawBase(false);
    for (const QString& caption : captions)
        m_bar->addTab(caption);
    m_bar->move(0, 0);
    // Px(360) = lround(360 / 15.0) = 24 pixels.
    m_bar->setFixedHeight(Px(kTabHeightTwips));

    for (int i = 0; i < captions.size(); ++i) {
        auto* page = new QFrame(this);
        page->setObjectName(QStringLiteral("SSTab1Page%1").arg(i));
        page->setFrameShape(QFrame::StyledPanel);
        // Every page starts hidden; showPage makes at most one visible.
        page->hide();
        m_pages.push_back(page);
    }
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        showPage(index);
        emit currentChanged(index);
    });
    // After the first addTab the bar's index is 0, so page 0 shows; with no captions it is -1, and
    // no page matches.
    showPage(m_bar->currentIndex());
}

void TabControl::showPage(int index) {
    // top = 24 - 1 = 23, so a 400x300 control gives every page the rectangle 0, 23, 400, 277.
    const int top = Px(kTabHeightTwips) - 1;
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        m_pages[i]->setGeometry(0, top, width(), height() - top);
        m_pages[i]->setVisible(i == index);
    }
    // The pages were created after the bar and overlap its bottom pixel, so the bar is raised to
    // stay drawn over them.
    m_bar->raise();
    m_bar->resize(width(), m_bar->height());
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showPage(m_bar->currentIndex());
}

int TabControl::currentIndex() const {
    return m_bar->currentIndex();
}

void TabControl::setCurrentIndex(int index) {
    m_bar->setCurrentIndex(index);
}

void TabControl::setTabVisible(int index, bool visible) {
    m_bar->setTabVisible(index, visible);
}

bool TabControl::isTabVisible(int index) const {
    return m_bar->isTabVisible(index);
}

// A control designed at top 600 twips gets 40 - 23 = 17 pixels on its page, which is 40 pixels
// from the control's top.
void TabControl::PlaceOnPage(QWidget* w, int left, int top, int width, int height) {
    // The page begins one pixel above the bottom of the tab row.
    w->setGeometry(Px(left), Px(top) - (Px(kTabHeightTwips) - 1), Px(width), Px(height));
}

} // namespace zeb
