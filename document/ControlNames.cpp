/*
 * Gives the controls of the document window their accessible names from one table, then sets the
 * tool tips of three of them. It reads the pointers out of the generated Ui class, so the controls
 * must exist before it runs.
 */
#include "document/ControlNames.h"

#include "ui_MyDocument.h"

namespace tvx::document {

void nameWindowControls(Ui::MyDocument& ui)
{
    // Buttons that show only a picture have no text to be read out.
    const struct {
        QWidget* control;
        const char* name;
    } names[] = {
        {ui.fileListTableView, "Playlist"},
        {ui.addItemButton, "Add movies"},
        {ui.removeItemButton, "Remove the selected movies"},
        {ui.previousItemButton, "Previous movie"},
        {ui.nextItemButton, "Next movie"},
        {ui.calendar, "Date"},
        {ui.movieView, "Picture"},
        {ui.movieSlider, "Position"},
        {ui.previousButton, "Back 5 seconds"},
        {ui.rewindButton, "Rewind"},
        {ui.playButton, "Play or pause"},
        {ui.fastForwardButton, "Fast forward"},
        {ui.nextButton, "Forward 5 seconds"},
        {ui.stopButton, "Stop"},
        {ui.captureButton, "Capture the frame"},
        {ui.infoButton, "File information"},
        {ui.muteButton, "Mute"},
        {ui.volumeSlider, "Volume"},
        {ui.mapView, "Map"},
        {ui.speedView, "Speedometer"},
        {ui.scatterGraph, "G-sensor plot"},
    };
    // The names in the table are plain ASCII, which fromLatin1 converts exactly; a name with other
    // characters needs another conversion.
    for (const auto& entry : names)
        entry.control->setAccessibleName(QString::fromLatin1(entry.name));

    // The × is not ASCII: QStringLiteral keeps it whole, where fromLatin1 would turn its UTF-8
    // bytes into two wrong characters.
    ui.fastForwardButton->setToolTip(
        QStringLiteral("Fast forward at 2.5× (plays when paused; press again for normal speed)"));
    ui.rewindButton->setToolTip(QStringLiteral(
        "Rewind at 2.5× (plays backwards when paused, stops at the start; press again for normal speed)"));
    ui.volumeSlider->setToolTip(QStringLiteral("Volume (Ctrl+Up / Ctrl+Down)"));
}

} // namespace tvx::document
