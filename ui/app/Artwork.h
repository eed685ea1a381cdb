#pragma once

// Registers the program's artwork under its resource numbers: IDR_MAINFRAME
// (the main icon and the toolbar bitmap, four 16 x 15 images side by side) and
// IDR_TOLVANTYPE (the document icon). Needs a QGuiApplication; calling it again
// does nothing.
void RegisterArtwork();
