#pragma once

#include "music/clsNota.h"
#include "sound/midioutput.h"
#include "staff/engraving.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTextLayout;

namespace sluchovka {

// One picture placed on the staff: it can be moved, shown and hidden and carries a text tag, the
// mark of the current drawing. The staff view paints all of them itself.
struct StaffImage {
    QString name;            // e.g. "imgSharp(1)", for messages and tests
    StaffPicture picture = StaffPicture::None;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = false;
    QString Tag;
};

// The staff view: a five-line staff with one clef and up to two notes drawn from the glyphs of a
// music font, one printed line of text above them, and the two notes sounded one after the other.
class WriteNoty : public QWidget {
    Q_OBJECT
public:
    explicit WriteNoty(QWidget *parent = nullptr);
    ~WriteNoty() override; // closes the MIDI output like MidiClose

    // Draws clef Key and the two notes (and sounds them first). A null note is a missing object:
    // the steps that read it are skipped.
    void ViewNoty(std::int16_t Key, const clsNota *Nota1, const clsNota *Nota2);

    QColor BackColor() const;
    void setBackColor(const QColor &vNewValue);

    void PrintText(const QString &Text);
    // Lays a text out ahead of its PrintText, which then measures and shapes nothing; what is
    // printed and drawn stays the same.
    void prepareText(const QString &Text) { laidOut(Text); }
    void ClearText();

    void MidiOpen();
    void MidiClose();

    // The handler of tmrCasovac's tick, public so that tests can call it directly.
    void tmrCasovac_Timer();

    // Replaces the output behind MidiOpen; the staff view owns it. Takes effect at the next open.
    void setMidiOutput(std::unique_ptr<MidiOutput> output);

    // The printed lines since the last ClearText, with their print positions (for tests and for
    // repainting).
    struct PrintedLine {
        QString text;
        int x = 0;
        int y = 0;
    };
    const std::vector<PrintedLine> &printedLines() const { return m_printed; }

    // The pictures.
    StaffImage imgOsnova;
    std::array<StaffImage, 3> imgKey;
    std::array<StaffImage, 2> imgNota;
    std::array<StaffImage, 6> imgLinka;
    std::array<StaffImage, 2> imgSharp;
    std::array<StaffImage, 2> imgDblSharp;
    std::array<StaffImage, 4> imgBe;
    std::array<StaffImage, 2> imgOdrazka;

    // The symbols a drawing shows or hides as a group, in their fixed order.
    std::array<StaffImage *, 19> Symboly{};

    std::int32_t OsnovaX = 0;
    std::int32_t OsnovaY = 0;
    std::int32_t HorniLinka = 0;

    // Sound state. The second note of a call is handed to the output at once, to sound
    // SecondNoteDelay later in the sound's own time; tmrCasovac runs the same count here, so that
    // a later call knows whether a note still waits (a call with a silent first note keeps the
    // count, a call with a silent second note cancels the note).
    struct Note {
        int key = 0;
        int velocity = NoteVelocity;
        bool operator==(const Note &) const = default;
    };
    static constexpr std::chrono::milliseconds SecondNoteDelay {999};
    bool MidiOpened = false;
    std::optional<Note> PendingMsg; // the second note that waits
    QTimer tmrCasovac;

    static constexpr int StaffWidth = 214;
    static constexpr int StaffHeight = 41;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A printed text as the staff view's font lays it out: measured and shaped once for as long as
    // the font stays, so that neither a verdict's print nor a repaint shapes it again.
    struct LaidOutText {
        QString text;
        int width = 0; // as fontMetrics().horizontalAdvance() gives it
        std::unique_ptr<QTextLayout> layout;
    };
    const LaidOutText &laidOut(const QString &text);

    void soundSteps(const clsNota *Nota1, const clsNota *Nota2);
    void stopCount();
    void relayout();
    void updateOpaque();
    void refuse(const QString &text);
    QColor m_backColor;
    std::vector<PrintedLine> m_printed;
    std::vector<LaidOutText> m_laidOut;
    QFont m_laidOutFont; // the font m_laidOut was made with
    int m_laidOutDpi = 0;
    std::unique_ptr<MidiOutput> m_output;
    std::unique_ptr<MidiOutput> m_nextOutput; // set while open, used from the next MidiOpen
};


} // namespace sluchovka
