#pragma once

#include "music/clsNota.h"
#include "staff/stafflayout.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

namespace sluchovka {

// The staff view: a five-line staff with one clef and up to two notes drawn from the glyphs of a
// music font, and printed lines of text above them. What it shows is a StaffLayout, made from the
// clef, the notes and the texts by layoutStaff(); the view only keeps those and paints the layout.
// For a screen reader it tells the clef, the shown notes and the printed text in Czech words.
class WriteNoty : public QWidget {
    Q_OBJECT
public:
    explicit WriteNoty(QWidget *parent = nullptr);
    ~WriteNoty() override;

    // Draws clef Key and the two notes. A null note is a missing object and draws nothing. A note
    // out of the clef's range is refused: the view keeps what it showed and returns the words that
    // tell the student why ("Lituji, příliš vysoký tón."), for the caller to show. Empty when drawn.
    QString ViewNoty(std::int16_t Key, const clsNota *Nota1, const clsNota *Nota2);

    // The background: a colour of its own, or a system colour (the palette's button face at the
    // start), which follows the palette when the desktop changes it.
    QColor BackColor() const;
    void setBackColor(const QColor &vNewValue);
    void setBackColor(QPalette::ColorRole systemColour);

    // Prints a line above the staff, over any printed before; ClearText takes them all away.
    void PrintText(const QString &Text);
    // Draws ahead the picture the view will show once it draws clef Key with the two notes, Text
    // is its only printed line (none when empty) and its colour one of `backgrounds`: PrintText then
    // measures and shapes nothing, and the repaint that shows them copies the picture instead of
    // drawing the staff and the text. What is drawn stays the same; a picture that no longer
    // matches what the view shows (another drawing, colour, face, size or resolution) is not used.
    void prepareDrawing(std::int16_t Key, const clsNota *Nota1, const clsNota *Nota2, const QString &Text,
                        std::initializer_list<QColor> backgrounds);
    void ClearText();

    // The printed lines since the last ClearText, with their print positions.
    struct PrintedLine {
        QString text;
        int x = 0;
        int y = 0;
    };
    std::vector<PrintedLine> printedLines() const;

    // What the view shows now.
    const StaffLayout &layout() const { return m_layout; }
    // The staff's top left corner; it moves with every resize that leaves room for the staff.
    std::int32_t OsnovaX() const { return m_origin.x(); }
    std::int32_t OsnovaY() const { return m_origin.y(); }

    // The clef, the shown notes and the printed text, as a screen reader tells them:
    // "houslový klíč; fis jednočárkované, a jednočárkované; velká tercie".
    QString spokenDescription() const;

    static constexpr int StaffWidth = staffgeometry::Width;
    static constexpr int StaffHeight = 41;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A printed text as the staff view's font lays it out: measured and shaped once for as long as
    // the font stays, so that neither a verdict's print nor a repaint shapes it again.
    struct LaidOutText {
        TextToPrint measured; // its text is the key
        std::unique_ptr<QTextLayout> layout;
    };
    const LaidOutText &laidOut(const QString &text);
    // The printed lines as the layout takes them, measured in the view's font.
    std::vector<TextToPrint> measuredTexts();
    // A kept note, or none.
    const clsNota *note(int i) const;

    // Everything a paint reads besides the layout: its colours, its face and the surface.
    struct Surface {
        QColor back;
        QColor text;
        QFont font;
        QSize size;
        qreal ratio = 1;
        bool operator==(const Surface &) const = default;
    };
    Surface surfaceOf(const QColor &back, qreal ratio) const;
    void paintLayout(QPainter &painter, const StaffLayout &layout, const Surface &surface);

    void relayout();
    void siteStaff();
    void updateOpaque();
    void tellDescription();

    QColor m_backColor;                      // when no system colour is set
    std::optional<QPalette::ColorRole> m_backRole = QPalette::Button;
    QPoint m_origin;
    // The drawing the view shows, kept as values so that a resize lays it out again.
    std::int16_t m_key = -1;
    std::array<std::optional<clsNota>, 2> m_notes;
    std::vector<QString> m_printed;
    StaffLayout m_layout;

    // The pictures drawn ahead for a verdict: one over the button face, one over the yellow.
    struct KeptDrawing {
        StaffLayout layout;
        Surface surface;
        QPixmap picture;
    };
    std::array<KeptDrawing, 2> m_kept;
    std::size_t m_keptNext = 0;

    std::vector<LaidOutText> m_laidOut;
    QFont m_laidOutFont; // the font m_laidOut was made with
    int m_laidOutDpi = 0;
};

} // namespace sluchovka
