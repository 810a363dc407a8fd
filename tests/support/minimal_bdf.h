// The smallest well-formed BDF font, the one text that the tests edit line by
// line into the cases they need.
#pragma once

// One glyph: A at code 65, box 5 x 2, bitmap F8 88.
inline constexpr char minimal_bdf[] = "STARTFONT 2.1\n"
                                      "FONT Minimal\n"
                                      "SIZE 12 75 75\n"
                                      "FONTBOUNDINGBOX 5 2 0 0\n"
                                      "STARTPROPERTIES 2\n"
                                      "FONT_ASCENT 2\n"
                                      "FONT_DESCENT 0\n"
                                      "ENDPROPERTIES\n"
                                      "CHARS 1\n"
                                      "STARTCHAR A\n"
                                      "ENCODING 65\n"
                                      "SWIDTH 500 0\n"
                                      "DWIDTH 6 0\n"
                                      "BBX 5 2 0 0\n"
                                      "BITMAP\n"
                                      "F8\n"
                                      "88\n"
                                      "ENDCHAR\n"
                                      "ENDFONT\n";
