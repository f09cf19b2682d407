// The images of the programmable frequency markers over the frequency scale: 40 per scale part,
// made at start-up from the marker template and shown where the display painters placed them,
// coloured and see-through around the marker; their mouse goes to the main window's marker
// handlers. GUI thread.
#pragma once

class QLabel;
class TAudalyx;

// Makes the 4 x 40 hidden images "Img_FreqMarker<marker>_<part>" in Grp_Spectra (the start-up's
// CreateFrequencyMarkers).
void SpecMain_CreateFreqMarkerImages(TAudalyx* form);
// Every image takes the place, picture, hint and visibility its display record holds now.
void SpecMain_ShowFreqMarkerImages();
// The image of marker 0..39 on part 0..3; null outside or before they were made.
QLabel* SpecMain_FreqMarkerImage(int marker, int part);
