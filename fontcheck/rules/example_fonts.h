// The small fonts that most examples of the rules change: a text font of two
// glyphs (A at line 10, B at line 21), and a binary font of two glyphs (0x41
// and 0x42) and three properties, laid out most significant byte and bit
// first, glyphs padded to 4 bytes.
#pragma once

inline constexpr char small_bdf_font[] = "STARTFONT 2.1\n"
                                         "FONT -x-\n"
                                         "SIZE 8 75 75\n"
                                         "FONTBOUNDINGBOX 4 4 0 -1\n"
                                         "STARTPROPERTIES 2\n"
                                         "FONT_ASCENT 3\n"
                                         "FONT_DESCENT 1\n"
                                         "ENDPROPERTIES\n"
                                         "CHARS 2\n"
                                         "STARTCHAR A\n"
                                         "ENCODING 65\n"
                                         "SWIDTH 500 0\n"
                                         "DWIDTH 4 0\n"
                                         "BBX 4 4 0 -1\n"
                                         "BITMAP\n"
                                         "F0\n"
                                         "90\n"
                                         "90\n"
                                         "F0\n"
                                         "ENDCHAR\n"
                                         "STARTCHAR B\n"
                                         "ENCODING 66\n"
                                         "SWIDTH 500 0\n"
                                         "DWIDTH 4 0\n"
                                         "BBX 4 4 0 -1\n"
                                         "ATTRIBUTES 0001\n"
                                         "BITMAP\n"
                                         "F0\n"
                                         "F0\n"
                                         "F0\n"
                                         "F0\n"
                                         "ENDCHAR\n"
                                         "ENDFONT\n";

// In hexadecimal: the header and a directory of the properties (at 0x48),
// metrics (0x94), bitmaps (0xb4) and encodings (0xe4) tables.
inline constexpr char small_pcf_font[] =
    "0166637004000000010000000e0000004c00000048000000040000000e000000"
    "2000000094000000080000000e00000030000000b4000000200000000e000000"
    "12000000e40000000e000000000000030000000001000000050000000b000000"
    "00020000001700000000010000000024464f4e5400536d616c6c00464f4e545f"
    "415343454e5400464f4e545f44455343454e54000e0000000000000200000003"
    "00040002000000000000000200030001000100000e0000000000000200000000"
    "0000000800000004000000080000001000000020a000000040000000c0000000"
    "400000000e0000000041004200000000000000000001";
