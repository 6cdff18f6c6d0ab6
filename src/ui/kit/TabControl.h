#pragma once

#include <QWidget>
#include <vector>

class QTabBar;

namespace zeb {

// The main window's tab control: eight tabs, of which the program shows two. Like the designer's
// tab control, the controls of a page are placed relative to the tab control's own top-left corner,
// not to the area below the tabs; page() hands out a surface that keeps that origin.
class TabControl : public QWidget {
    Q_OBJECT

  public:
    // Height of the row of tabs, in twips.
    static constexpr int kTabHeightTwips = 360;

    TabControl(const QStringList& captions, QWidget* parent);

    // The surface of tab `index`; place its controls with PageTwips.
    QWidget* page(int index) const { return m_pages[index]; }
    QTabBar* tabBar() const { return m_bar; }
    int currentIndex() const;
    void setCurrentIndex(int index);
    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;

    // Places a control of a page at its designed rectangle relative to the tab control.
    static void PlaceOnPage(QWidget* w, int left, int top, int width, int height);

  signals:
    void currentChanged(int index);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showPage(int index);

    QTabBar* m_bar = nullptr;
    std::vector<QWidget*> m_pages;
};

} // namespace zeb
