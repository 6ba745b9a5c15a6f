#pragma once
// The per-cell configuration of the editing list: whether a cell reacts to clicks, which
// in-place editor it opens, how its text is aligned and which colours it is drawn in.
#include "colour_ref.h"

#include <cstdint>

namespace velmora::editlist {

// Values of CellAttr::editor.
inline constexpr std::uint8_t kEditorEditBox = 1;
inline constexpr std::uint8_t kEditorCheckBox = 2;
inline constexpr std::uint8_t kEditorComboBox = 3;

// Values of CellAttr::align; anything else centres the text.
inline constexpr std::uint8_t kAlignLeft = 1;
inline constexpr std::uint8_t kAlignRight = 2;

// Value of CellAttr::comboTyping that lets the combo box accept typed text.
inline constexpr std::uint8_t kComboTypingOn = 1;

struct CellAttr {
    std::uint8_t editable = 0;    // non-zero: the cell reacts to clicks
    std::uint8_t editor = 0;      // kEditorEditBox, kEditorCheckBox, kEditorComboBox; else none
    std::uint8_t comboTyping = 0; // kComboTypingOn: the combo also accepts typed text
    std::uint8_t align = 0;       // kAlignLeft, kAlignRight; else centred
    std::uint8_t comboList = 0;   // combo list number counted from 1; 0 none
    ColourRef textColour = kBlack;
    ColourRef backColour = kWhite;
};

} // namespace velmora::editlist
