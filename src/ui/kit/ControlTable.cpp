/*
 * Builds a window's widgets and menus from constant tables. BuildControls walks its table in
 * order: for each row it finds the container (the window, a tab page found by object name, or a
 * frame built earlier in the same table), makes every array element through Make, names it,
 * applies font, alignment and transparency, places it in twips and records it in the returned
 * ControlSet. A frame row must come before the rows placed in it, because Container looks it up
 * among the controls built so far. BuildMenus works the same way for menus, with each item joining
 * the latest level-0 menu.
 */
#include "ui/kit/ControlTable.h"

#include "ui/kit/EventLabel.h"
#include "ui/kit/TabControl.h"
#include "ui/kit/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace zeb {

namespace {

// Sets the label's frame shape and shadow and returns it, so Make can build and return a framed
// label in one expression.
QLabel* SunkenPanel(EventLabel* label, QFrame::Shape shape, QFrame::Shadow shadow) {
    label->setFrameShape(shape);
    label->setFrameShadow(shadow);
    return label;
}

// The standard kinds are made directly in the container. Custom falls through to the window's
// factory, and no factory or a null result stops the program with qFatal naming the row.
QWidget* Make(const ControlSpec& spec, QWidget* container, const ControlFactory& custom) {
    const QString caption = QString::fromUtf8(spec.caption);
    switch (spec.kind) {
    case ControlKind::Frame:
        return new QGroupBox(caption, container);
    case ControlKind::Label:
        return new QLabel(caption, container);
    case ControlKind::EventLabel:
        return new EventLabel(caption, container);
    case ControlKind::SunkenLabel:
        return SunkenPanel(new EventLabel(caption, container), QFrame::Panel, QFrame::Sunken);
    case ControlKind::BoxedLabel:
        return SunkenPanel(new EventLabel(caption, container), QFrame::Box, QFrame::Plain);
    case ControlKind::Button:
        return new QPushButton(caption, container);
    case ControlKind::Option:
        return new QRadioButton(caption, container);
    case ControlKind::Check:
        return new QCheckBox(caption, container);
    case ControlKind::Text:
        return new QLineEdit(caption, container);
    case ControlKind::ScrollBar:
        return new QScrollBar(Qt::Vertical, container);
    case ControlKind::Custom:
        break;
    }
    QWidget* w = custom ? custom(spec, container) : nullptr;
    if (!w)
        qFatal("no factory for control %s", spec.name);
    // A custom control takes the caption as its title where it has one.
    if (auto* frame = qobject_cast<QGroupBox*>(w))
        frame->setTitle(caption);
    return w;
}

// A named container is looked for first as any descendant of root (a tab page), then among the
// controls already built; get stops the program if neither has it.
QWidget* Container(QWidget* root, const ControlSet& built, const ControlSpec& spec) {
    if (!spec.container)
        return root;
    const QString name = QString::fromUtf8(spec.container);
    if (QWidget* page = root->findChild<QWidget*>(name))
        return page;
    return built.get<QWidget>(name);
}

// Width and height both zero size the control to its contents at the twips corner. A container
// whose parent is a TabControl is a tab page, so PlaceOnPage converts from the tab control's
// twips; anything else is placed by PlaceTwips.
void Place(QWidget* w, QWidget* container, const TwipsRect& r) {
    if (r.width == 0 && r.height == 0) {
        w->adjustSize();
        w->move(Px(r.left), Px(r.top));
    } else if (qobject_cast<TabControl*>(container->parentWidget())) {
        TabControl::PlaceOnPage(w, r.left, r.top, r.width, r.height);
    } else {
        PlaceTwips(w, r.left, r.top, r.width, r.height);
    }
}

} // namespace

// A row "lbl" with count 3 yields lbl0, lbl1 and lbl2; with count 1 the name stays "lbl".
QString ControlName(const ControlSpec& spec, int index) {
    const QString name = QString::fromUtf8(spec.name);
    return spec.count > 1 ? name + QString::number(index) : name;
}

void ControlSet::Missing(const QString& name) {
    qFatal("no control named %s", qPrintable(name));
}

ControlSet BuildControls(QWidget* root, std::span<const ControlSpec> table,
                         const ControlFactory& custom) {
    ControlSet built;
    for (const ControlSpec& spec : table) {
        QWidget* container = Container(root, built, spec);
        for (int i = 0; i < spec.count; ++i) {
            QWidget* w = Make(spec, container, custom);
            w->setObjectName(ControlName(spec, i));
            // Zero or negative points leaves the font the control inherits from its container.
            if (spec.font.points > 0) {
                QFont f = DesignFont(spec.font.points, spec.font.bold);
                f.setItalic(spec.font.italic);
                f.setUnderline(spec.font.underline);
                w->setFont(f);
            }
            // Alignment applies only to labels; other kinds ignore it, and an empty alignment
            // keeps the label's default.
            if (auto* label = qobject_cast<QLabel*>(w); label && spec.align)
                label->setAlignment(spec.align);
            if (spec.transparent)
                w->setAttribute(Qt::WA_TranslucentBackground);
            // Each element moves down by step twips: top 120 and step 300 put element 2 at top
            // 720.
            TwipsRect place = spec.place;
            place.top += spec.step * i;
            Place(w, container, place);
            // The set is keyed by object name, and QHash::insert replaces an existing key, so a
            // duplicate name leaves only the later control reachable.
            built.add(w);
        }
    }
    return built;
}

ControlSet BuildMenus(QMenuBar* bar, QWidget* owner, std::span<const MenuSpec> table,
                      const QFont& font) {
    ControlSet built;
    // Level-1 rows join the most recent level-0 menu, so a table has to start with a level-0 row.
    QMenu* menu = nullptr;
    for (const MenuSpec& spec : table) {
        const QString caption = QString::fromUtf8(spec.caption);
        if (spec.level == 0) {
            // A pop-up menu is parented to owner and kept out of the bar; a bar menu is owned by
            // the bar.
            menu = spec.popUp ? new QMenu(caption, owner) : bar->addMenu(caption);
            menu->setObjectName(QString::fromUtf8(spec.name));
            menu->setFont(font);
            built.add(menu);
            continue;
        }
        QAction* item =
            caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
        item->setCheckable(spec.checkable);
        // Items with an empty name, such as separators, are not recorded and cannot be looked up.
        if (*spec.name) {
            item->setObjectName(QString::fromUtf8(spec.name));
            built.add(item);
        }
    }
    return built;
}

} // namespace zeb
