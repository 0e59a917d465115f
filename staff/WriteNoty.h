#pragma once

#include "music/clsNota.h"
#include "sound/midioutput.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace sluchovka {

// One picture placed on the staff: it can be moved, shown and hidden and carries a text tag, the
// mark of the current drawing. The staff view paints all of them itself.
struct StaffImage {
    QString name;            // e.g. "imgSharp(1)", for messages and tests
    const QPixmap *picture = nullptr;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = false;
    QString Tag;
};

// The staff view: a five-line staff with one clef and up to two notes drawn from small two-colour
// pictures, one printed line of text above them, and the two notes sounded one after the other.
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

    // Sound state.
    bool MidiOpened = false;
    std::uint32_t MidiHandle = 0;
    std::int32_t PendingMsg = 0;
    QTimer tmrCasovac;

    static constexpr int StaffWidth = 214;
    static constexpr int StaffHeight = 41;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A picture at both resolutions; the painter picks the one matching its device.
    // The double-size picture is read on the first paint that needs it: most screens never do.
    struct Picture {
        QString name;
        QPixmap normal;
        mutable QPixmap doubled;
        mutable bool doubledRead = false;
    };

    void soundSteps(const clsNota *Nota1, const clsNota *Nota2);
    void send(std::int32_t message);
    void relayout();
    void refuse(const QString &text);
    const QPixmap &pictureFor(const StaffImage &image, qreal devicePixelRatio) const;

    std::array<Picture, 10> m_pictures;
    QColor m_backColor;
    std::vector<PrintedLine> m_printed;
    std::unique_ptr<MidiOutput> m_output;
    std::unique_ptr<MidiOutput> m_nextOutput; // set while open, used from the next MidiOpen
};

// One of the staff's pictures by name ("staff", "treble", "cclef", "bass", "head", "ledger",
// "sharp", "dblsharp", "flat", "dblflat", "natural"), at the resolution of devicePixelRatio (the
// application's when 0): the double-size picture with its device pixel ratio 2 above ratio 1, so
// it stays crisp on high-density screens. A null pixmap for an unknown name.
QPixmap staffPicture(const QString &name, qreal devicePixelRatio = 0);

// The note-on short message of a key: 0x91, key, velocity 100.
constexpr std::int32_t noteOnMessage(std::uint8_t midiTon)
{
    return 6553745 + 256 * static_cast<std::int32_t>(midiTon);
}

} // namespace sluchovka
