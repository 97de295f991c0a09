/*
 * Gives a window its dark look in two layers, a palette and a style sheet, and draws the button
 * pictures from vector shapes instead of image files. applyWindowStyle handles a whole window: it
 * sets the palettes, fills the colour placeholders of the sheet, then hands the buttons their
 * icons. An icon stores just its glyph names; its engine calls drawGlyph when a picture is wanted
 * and picks glyph and colour from the button's state. Palette and sheet share the window and table
 * colours through constants, while the sheet spells out its other colours itself.
 */
#include "document/WindowStyle.h"

#include "ui_MyDocument.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace tvx::document {

namespace {

// Window background rgb(0.2, 0.21, 0.23) and playlist background rgb(0.15, 0.15, 0.16).
const QColor kWindowColor = QColor::fromRgbF(0.2f, 0.21f, 0.23f, 1.0f);
const QColor kTableColor = QColor::fromRgbF(0.15f, 0.15f, 0.16f, 1.0f);
// The style sheet writes this same blue out as #3da5f4 for slider fills, checked buttons and clock
// labels, so a change here does not reach those.
const QColor kAccent(0x3d, 0xa5, 0xf4);
const QColor kGlyph(0xe6, 0xe8, 0xeb);

// The tip lies at mid-height of the right or left edge and the opposite edge is the base, so the
// shape spans the whole width and height of r.
QPainterPath triangle(QRectF r, bool right)
{
    QPainterPath path;
    if (right) {
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.left(), r.bottom());
    } else {
        path.moveTo(r.right(), r.top());
        path.lineTo(r.left(), r.center().y());
        path.lineTo(r.right(), r.bottom());
    }
    path.closeSubpath();
    return path;
}

// Leaves its pen, brush, font and render hint set on the painter, so the caller has to save and
// restore around it. A name that matches no branch draws nothing and reports no error.
void drawGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& color)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Glyphs are laid out in a centred square so that they never stretch: a 30 by 18 box gives s =
    // 18 and a square starting 6 pixels in from the left.
    const double s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // Maps fractions of the square to painter coordinates: with s = 100, sub(0.26, 0.2, 0.16, 0.6)
    // is 16 wide and 60 high, 26 from the left and 20 from the top.
    auto sub = [&](double x, double y, double w, double h) {
        return QRectF(r.left() + x * s, r.top() + y * s, w * s, h * s);
    };
    // The stroke scales with the glyph but has a floor, so that small icons stay visible: s = 18
    // gives 1.62, while s = 14 would give 1.26 and is raised to 1.5.
    QPen line(color, std::max(1.5, s * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (name == "play") {
        p.drawPath(triangle(sub(0.28, 0.18, 0.52, 0.64), true));
    } else if (name == "pause") {
        p.drawRoundedRect(sub(0.26, 0.2, 0.16, 0.6), s * 0.03, s * 0.03);
        p.drawRoundedRect(sub(0.58, 0.2, 0.16, 0.6), s * 0.03, s * 0.03);
    } else if (name == "fastForward" || name == "rewind") {
        const bool right = name == "fastForward";
        // The two triangles meet in the middle, since 0.12 + 0.38 = 0.5 is where the second one
        // starts; both point the same way.
        p.drawPath(triangle(sub(0.12, 0.26, 0.38, 0.48), right));
        p.drawPath(triangle(sub(0.5, 0.26, 0.38, 0.48), right));
    } else if (name == "stop") {
        p.drawRoundedRect(sub(0.27, 0.27, 0.46, 0.46), s * 0.05, s * 0.05);
    } else if (name == "back5" || name == "forward5") {
        // A jump of five seconds: an arrow circling a 5, the way of the jump, not the bar
        // and triangle that players use for another movie.
        const bool right = name == "forward5";
        // The ring's centre lies at 0.54 of the height, a little below the middle, because the
        // arrowhead sticks up above the ring's top.
        const QRectF ring = sub(0.12, 0.16, 0.76, 0.76);
        const double radius = ring.width() / 2;
        // A flat cap ends the stroke exactly at the arc's ends; a round one would run on into the
        // open quarter.
        p.setPen(QPen(color, std::max(1.4, s * 0.09), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 90
        // * 16 is the top. For "forward5" the sweep of +270 runs over the left and the bottom to
        // three o'clock; for "back5" it is mirrored.
        p.setBrush(Qt::NoBrush);
        // Three quarters round from the top; the quarter left open lies ahead of the head.
        p.drawArc(ring, 90 * 16, (right ? 270 : -270) * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const QPointF top(ring.center().x(), ring.center().y() - radius);
        const double h = s * 0.34;
        // The sign mirrors the head: the tip lies 0.6 h ahead of the ring's top and the base 0.3 h
        // behind it. At s = 18, h is 6.12, which puts them about 3.7 and 1.8 pixels away.
        const double way = right ? 1.0 : -1.0;
        QPainterPath head;
        head.moveTo(top + QPointF(way * h * 0.6, 0.0));
        head.lineTo(top + QPointF(-way * h * 0.3, -h * 0.55));
        head.lineTo(top + QPointF(-way * h * 0.3, h * 0.55));
        head.closeSubpath();
        p.drawPath(head);
        QFont font = p.font();
        font.setBold(true);
        // Pixel size ties the digit to the glyph rather than to the screen's resolution: s = 18
        // gives 7.92, rounded to 8. The floor of 6 also keeps the size above zero, which QFont
        // requires.
        font.setPixelSize(std::max(6, int(std::lround(s * 0.44))));
        p.setFont(font);
        p.setPen(color);
        p.drawText(ring, Qt::AlignCenter, QStringLiteral("5"));
    } else if (name == "capture") {
        p.drawRoundedRect(sub(0.14, 0.3, 0.72, 0.48), s * 0.07, s * 0.07);
        p.drawRect(sub(0.36, 0.22, 0.28, 0.1));
        // The circle is painted over the body in a fixed dark colour, not cut out of it, so it
        // stays the same when the icon is disabled or accented.
        p.setBrush(QColor(0x2a, 0x2d, 0x31));
        p.drawEllipse(sub(0.37, 0.39, 0.26, 0.26));
    } else if (name == "info") {
        // The ring is stroked and the dot and stem are filled, so pen and brush are swapped here
        // and swapped back before the dot.
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(sub(0.16, 0.16, 0.68, 0.68));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(sub(0.45, 0.28, 0.1, 0.1));
        p.drawRect(sub(0.455, 0.44, 0.09, 0.28));
    } else if (name == "mute" || name == "sound") {
        QPainterPath speaker;
        speaker.moveTo(r.left() + 0.14 * s, r.top() + 0.38 * s);
        speaker.lineTo(r.left() + 0.3 * s, r.top() + 0.38 * s);
        speaker.lineTo(r.left() + 0.5 * s, r.top() + 0.2 * s);
        speaker.lineTo(r.left() + 0.5 * s, r.top() + 0.8 * s);
        speaker.lineTo(r.left() + 0.3 * s, r.top() + 0.62 * s);
        speaker.lineTo(r.left() + 0.14 * s, r.top() + 0.62 * s);
        speaker.closeSubpath();
        p.drawPath(speaker);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        if (name == "mute") {
            // The cross starts at 0.62, clear of the speaker, whose right edge is at 0.5.
            p.drawLine(QPointF(r.left() + 0.62 * s, r.top() + 0.38 * s),
                       QPointF(r.left() + 0.84 * s, r.top() + 0.62 * s));
            p.drawLine(QPointF(r.left() + 0.84 * s, r.top() + 0.38 * s),
                       QPointF(r.left() + 0.62 * s, r.top() + 0.62 * s));
        } else {
            // Both arcs run from 50 degrees below three o'clock to 50 degrees above it, so they
            // bulge to the right, away from the speaker.
            p.drawArc(sub(0.42, 0.32, 0.28, 0.36), -50 * 16, 100 * 16);
            p.drawArc(sub(0.4, 0.2, 0.44, 0.6), -50 * 16, 100 * 16);
        }
    } else if (name == "add" || name == "remove") {
        p.drawRoundedRect(sub(0.2, 0.45, 0.6, 0.1), s * 0.03, s * 0.03);
        if (name == "add")
            p.drawRoundedRect(sub(0.45, 0.2, 0.1, 0.6), s * 0.03, s * 0.03);
    } else if (name == "previousItem" || name == "nextItem") {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        const bool up = name == "previousItem";
        QPainterPath chevron;
        // Painter y grows downwards: the upward chevron has its ends at 0.62 and its point at
        // 0.36, which is higher on the screen.
        chevron.moveTo(r.left() + 0.25 * s, r.top() + (up ? 0.62 : 0.38) * s);
        chevron.lineTo(r.left() + 0.5 * s, r.top() + (up ? 0.36 : 0.64) * s);
        chevron.lineTo(r.left() + 0.75 * s, r.top() + (up ? 0.62 : 0.38) * s);
        p.drawPath(chevron);
    }
}

// Draws the glyph anew at whatever size a button asks for, so it stays sharp.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(QString off, QString on) : mOff(std::move(off)), mOn(std::move(on)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Disabled wins over checked. The accent marks a checked button just when both glyphs are
        // the same; with two glyphs, as for play and pause, the changed shape already shows the
        // state.
        QColor color = kGlyph;
        if (mode == QIcon::Disabled)
            color = QColor(0x70, 0x74, 0x7a);
        else if (state == QIcon::On && mOn == mOff)
            color = kAccent;
        painter->save();
        drawGlyph(*painter, state == QIcon::On ? mOn : mOff, rect, color);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap's contents are undefined, so it has to be cleared before the glyph is
        // drawn, or the ground around it would show garbage.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    // The two names are the engine's whole state, so a new engine built from them is a full copy;
    // QIcon asks for one when a shared icon is about to be changed.
    QIconEngine* clone() const override { return new GlyphIconEngine(mOff, mOn); }

private:
    QString mOff;
    QString mOn;
};

QIcon glyphIcon(const QString& off, const QString& on)
{
    // QIcon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new GlyphIconEngine(off, on));
}

// The %WINDOW% and %TABLE% marks are not style sheet syntax and must be replaced before use.
// Selectors with # match object names and tvxRole is a dynamic property, so renaming either on a
// widget silently drops its style. A slider handle's negative margin lets it overhang the groove:
// 4 + 2 * 4 = 12 pixels, and 6 + 2 * 4 = 14 for the movie slider, so handle heights and margins
// change together with the groove.
const char* kStyleSheet = R"(
QMainWindow, QWidget#centralWidget { background: %WINDOW%; }
QWidget { color: #d8dbe0; font-size: 12px; }
QGroupBox {
  border: 1px solid #464b52; border-radius: 8px; margin-top: 14px;
  background: rgba(255, 255, 255, 10); padding: 4px;
}
QGroupBox::title {
  subcontrol-origin: margin; subcontrol-position: top left; left: 12px; padding: 0 4px;
  color: #9aa3ad; font-weight: 600; letter-spacing: 1px;
}
QGroupBox#fileListBox { border: 1px solid white; }
QFrame#loadMovieBox { background: #15171a; border: 1px solid #3a3f45; border-radius: 8px; }
QFrame#hostView { background: black; border: 1px solid #3a3f45; border-radius: 4px; }
QTableView {
  background: %TABLE%; alternate-background-color: #2a2b2f; border: none; border-radius: 4px;
  selection-background-color: #2f6fb0; selection-color: white; outline: 0;
}
QTableView::item { padding: 4px 6px; border: none; }
QLabel[tvxRole="caption"] { color: #8c949e; }
QLabel[tvxRole="time"] { font-family: "DejaVu Sans Mono"; font-size: 13px; color: #e8eaed; min-width: 64px; }
QLabel[tvxRole="clock"] { font-family: "DejaVu Sans Mono"; font-size: 13px; color: #3da5f4; min-width: 64px; }
QLabel[tvxRole="value"] { font-family: "DejaVu Sans Mono"; font-size: 14px; color: #f2f4f7; }
QLabel[tvxRole="hemisphere"] { font-weight: 700; font-size: 14px; color: #3da5f4; min-width: 14px; }
QLabel[tvxRole="speed"] { font-family: "DejaVu Sans Mono"; font-size: 26px; font-weight: 700; color: #ffffff; }
QLabel[tvxRole="gsx"] { color: #3ddc84; font-weight: 700; }
QLabel[tvxRole="gsy"] { color: #ff5c5c; font-weight: 700; }
QLabel[tvxRole="gsz"] { color: #5ca8ff; font-weight: 700; }
QLabel#fileLocation { color: #c3c8cf; }
QToolButton {
  background: #2c3036; border: 1px solid #3d434a; border-radius: 6px; padding: 3px;
  min-width: 24px; min-height: 24px;
}
QToolButton:hover { background: #363b42; border-color: #4f5760; }
QToolButton:pressed { background: #24272c; }
QToolButton:checked { background: #1f3a56; border-color: #3da5f4; }
QToolButton#playButton { min-width: 36px; min-height: 36px; border-radius: 19px; background: #2f6fb0; border-color: #3d8ad6; }
QToolButton#playButton:hover { background: #3a7fc4; }
QSlider::groove:horizontal { height: 4px; background: #3d434a; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #3da5f4; border-radius: 2px; }
QSlider::handle:horizontal {
  background: #f2f4f7; width: 12px; height: 12px; margin: -4px 0; border-radius: 6px;
}
QSlider#movieSliderTrack::groove:horizontal { height: 6px; border-radius: 3px; }
QSlider#movieSliderTrack::sub-page:horizontal { border-radius: 3px; }
QSlider#movieSliderTrack::handle:horizontal { width: 14px; height: 14px; margin: -4px 0; border-radius: 7px; }
QDateEdit {
  background: #2c3036; border: 1px solid #3d434a; border-radius: 6px; padding: 6px; color: #e8eaed;
  font-size: 13px;
}
QMenuBar { background: #24272b; color: #d8dbe0; }
QMenuBar::item:selected { background: #363b42; }
QMenu { background: #2c3036; color: #e0e3e7; border: 1px solid #3d434a; }
QMenu::item:selected { background: #2f6fb0; }
QScrollBar:vertical { background: transparent; width: 10px; }
QScrollBar::handle:vertical { background: #4a5058; border-radius: 4px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; }
QToolTip { background: #2c3036; color: #e8eaed; border: 1px solid #4a5058; }
QMessageBox { background: %WINDOW%; }
)";

} // namespace

// Using one name for both states makes a checked button show the accent colour instead of another
// glyph.
QIcon transportIcon(const QString& name)
{
    return glyphIcon(name, name);
}

QPalette readablePalette()
{
    QPalette palette;
    const QColor text(0xe0, 0xe3, 0xe7);
    const QColor dimmed(0x80, 0x86, 0x8e);
    palette.setColor(QPalette::Window, kWindowColor);
    palette.setColor(QPalette::WindowText, QColor(0xd8, 0xdb, 0xe0));
    palette.setColor(QPalette::Base, kTableColor);
    palette.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2b, 0x2f));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x2c, 0x30, 0x36));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xb0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x2c, 0x30, 0x36));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, dimmed);
    palette.setColor(QPalette::Link, kAccent);
    palette.setColor(QPalette::LinkVisited, kAccent.lighter(120));
    palette.setColor(QPalette::Light, QColor(0x4a, 0x50, 0x58));
    palette.setColor(QPalette::Midlight, QColor(0x3d, 0x43, 0x4a));
    palette.setColor(QPalette::Mid, QColor(0x2a, 0x2d, 0x31));
    palette.setColor(QPalette::Dark, QColor(0x1c, 0x1e, 0x21));
    palette.setColor(QPalette::Shadow, Qt::black);
    // setColor without a group writes all colour groups, so this loop has to come last: run
    // earlier, its dimmed text would be overwritten by the calls above.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimmed);
    return palette;
}

// The widgets in ui must already exist, because their palettes and icons are set directly.
void applyWindowStyle(QMainWindow& window, Ui::MyDocument& ui)
{
    // The window's style sheet reaches every dialog and popup that the window parents
    // (message boxes, file dialogs, the date picker's calendar) with its light text, but
    // a palette set on a window does not: the whole application takes the same dark
    // palette, so those windows are drawn light on dark as the window is.
    const QPalette palette = readablePalette();
    // Skipped when the application already has these colours, since setting its palette sends a
    // change event round the widgets.
    if (QApplication::palette() != palette)
        QApplication::setPalette(palette);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    QString sheet = QString::fromLatin1(kStyleSheet);
    // name() yields the #rrggbb form that style sheets accept.
    sheet.replace(QStringLiteral("%WINDOW%"), kWindowColor.name());
    sheet.replace(QStringLiteral("%TABLE%"), kTableColor.name());
    window.setStyleSheet(sheet);

    // Works on a copy of the table's own palette, so the roles other than Base stay as they were.
    QPalette tablePalette = ui.fileListTableView->palette();
    tablePalette.setColor(QPalette::Base, kTableColor);
    ui.fileListTableView->setPalette(tablePalette);
    // The sheet's alternate-background-color shows just when the view alternates its rows.
    ui.fileListTableView->setAlternatingRowColors(true);

    const QSize iconSize(18, 18);
    const auto setIcon = [&](QToolButton* button, const QIcon& icon, QSize size) {
        button->setIcon(icon);
        button->setIconSize(size);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(false);
    };
    // Shows the pause glyph while the button is checked, and play otherwise.
    setIcon(ui.playButton, glyphIcon(QStringLiteral("play"), QStringLiteral("pause")), QSize(22, 22));
    setIcon(ui.rewindButton, transportIcon(QStringLiteral("rewind")), iconSize);
    setIcon(ui.fastForwardButton, transportIcon(QStringLiteral("fastForward")), iconSize);
    setIcon(ui.stopButton, transportIcon(QStringLiteral("stop")), iconSize);
    // These two buttons get the five-second jumps; the chevrons go to previousItemButton and
    // nextItemButton below.
    setIcon(ui.previousButton, transportIcon(QStringLiteral("back5")), iconSize);
    setIcon(ui.nextButton, transportIcon(QStringLiteral("forward5")), iconSize);
    setIcon(ui.captureButton, transportIcon(QStringLiteral("capture")), iconSize);
    setIcon(ui.infoButton, transportIcon(QStringLiteral("info")), iconSize);
    setIcon(ui.muteButton, glyphIcon(QStringLiteral("sound"), QStringLiteral("mute")), iconSize);
    setIcon(ui.addItemButton, transportIcon(QStringLiteral("add")), QSize(14, 14));
    setIcon(ui.removeItemButton, transportIcon(QStringLiteral("remove")), QSize(14, 14));
    setIcon(ui.previousItemButton, transportIcon(QStringLiteral("previousItem")), QSize(14, 14));
    setIcon(ui.nextItemButton, transportIcon(QStringLiteral("nextItem")), QSize(14, 14));
}

} // namespace tvx::document
