#pragma once

#include <QAction>
#include <QHash>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <span>

class QMenuBar;
class QWidget;

namespace zeb {

// What a row of a window's control table makes.
enum class ControlKind {
    Frame,       // a group box titled with the caption
    Label,       // a plain label
    EventLabel,  // a label that reports clicks, moves and drops
    SunkenLabel, // an EventLabel in a sunken panel: the file, time and position boxes
    BoxedLabel,  // an EventLabel in a one-line box
    Button,
    Option,
    Check,
    Text,      // a one-line text box
    ScrollBar, // vertical
    Custom,    // made by the window's own factory; the builder names, places and titles it
};

// A design font: the window's face at a size and style. Zero points keeps the
// font the control inherits.
struct ControlFont {
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A rectangle in twips of the control's container. A width of 0 sizes the control
// to its caption at the top-left corner.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One control of a window as it was designed: name, kind, place, caption and
// font, then what only some rows need, added by the calls below.
struct ControlSpec {
    // The object name; the elements of an array add their index to it.
    const char* name;
    ControlKind kind;
    TwipsRect place;
    const char* caption = "";
    ControlFont font = {};
    // A frame named earlier in the same table, a tab page of the window, or null
    // for the window itself. A control on a tab page is placed in the tab
    // control's twips, as if the tab row were part of the page.
    const char* container = nullptr;
    Qt::Alignment align = {};
    // The label's background lets the window show through.
    bool transparent = false;
    // A control array of `count` elements, each `step` twips below the one before.
    int count = 1;
    int step = 0;

    constexpr ControlSpec in(const char* frame) const {
        ControlSpec s = *this;
        s.container = frame;
        return s;
    }
    constexpr ControlSpec aligned(Qt::Alignment a) const {
        ControlSpec s = *this;
        s.align = a;
        return s;
    }
    constexpr ControlSpec seeThrough() const {
        ControlSpec s = *this;
        s.transparent = true;
        return s;
    }
    constexpr ControlSpec array(int n, int stepTwips) const {
        ControlSpec s = *this;
        s.count = n;
        s.step = stepTwips;
        return s;
    }
};

// The object name of element `index` of a control array, or the name itself.
QString ControlName(const ControlSpec& spec, int index);

// Makes a control the builder has no kind for; it is created in `container`.
using ControlFactory = std::function<QWidget*(const ControlSpec& spec, QWidget* container)>;

// The controls a table built, by object name.
class ControlSet {
  public:
    void add(QObject* object) { m_byName.insert(object->objectName(), object); }
    // Every control of another table too, so one set can stand for a whole window.
    void add(const ControlSet& other) { m_byName.insert(other.m_byName); }

    // The control of that name and type; a name the table lacks is a programming
    // error that stops the program at once, not a null pointer met later.
    template <class T> T* get(const QString& name) const {
        T* object = qobject_cast<T*>(m_byName.value(name));
        if (!object)
            Missing(name);
        return object;
    }
    template <class T> T* get(const char* name) const { return get<T>(QString::fromUtf8(name)); }

    // Runs `handler` of `receiver` each time the menu item `name` is chosen.
    template <class R> void onTriggered(const char* name, R* receiver, void (R::*handler)()) const {
        QObject::connect(get<QAction>(name), &QAction::triggered, receiver, handler);
    }

    // Every element of a control array, in index order.
    template <class T, size_t N> void fill(std::array<T*, N>& out, const char* name) const {
        for (size_t i = 0; i < N; ++i)
            out[i] = get<T>(QString::fromUtf8(name) + QString::number(i));
    }

  private:
    [[noreturn]] static void Missing(const QString& name);
    QHash<QString, QObject*> m_byName;
};

// Creates every control of `table` in `root` (or the frame or tab page a row
// names), in table order, which is also the keyboard order.
ControlSet BuildControls(QWidget* root, std::span<const ControlSpec> table,
                         const ControlFactory& custom = {});

// One entry of a window's menu table: a menu of the bar (level 0) or an item of
// the menu above it (level 1). A caption of "-" is a separator.
struct MenuSpec {
    const char* name;
    const char* caption;
    int level = 1;
    bool checkable = false;
    // A level-0 menu kept out of the bar, shown only as a pop-up.
    bool popUp = false;
};

// Creates the menus of `table` in `bar`, pop-ups owned by `owner`, all in `font`.
ControlSet BuildMenus(QMenuBar* bar, QWidget* owner, std::span<const MenuSpec> table,
                      const QFont& font);

} // namespace zeb
