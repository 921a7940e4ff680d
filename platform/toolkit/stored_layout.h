#pragma once

// A form's stored layout as plain values: the window's properties and its children in creation
// order, each child with what its class may hold. Reading checks everything a toolkit would
// otherwise have to: the JSON itself, the type of every value, that each key is one the class
// knows, the colour names and the fonts' fixed settings. Any fault is an Exception "The layout
// <name> is not usable: ..." naming the spot. It neither creates controls nor binds handlers:
// each toolkit builds its window from these values.

#include <optional>
#include <string>
#include <vector>

enum class TLayoutColor { BtnFace, WindowText, Red, Blue };

// A font with DEFAULT_CHARSET and no style, the only ones a layout may hold; Height is the
// negative character height in pixels.
struct TLayoutFont {
    std::string Name;
    int Height = 0;
    TLayoutColor Color = TLayoutColor::WindowText;
};

struct TLayoutBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The classes a layout may place: labels and buttons are controls with bounds; the open-file
// dialog has no place on screen and no properties beyond its name.
enum class TLayoutClass { Label, Button, OpenDialog };

struct TLayoutChild {
    std::string Name;
    std::string ClassName;
    TLayoutClass Class = TLayoutClass::Label;
    TLayoutBounds Bounds;                // controls only
    std::optional<std::string> Caption;  // UTF-8, as stored
    std::optional<TLayoutFont> Font;
    std::optional<int> TabOrder;         // buttons only
    std::optional<std::string> OnClick;  // buttons only: the name of a handler the form publishes
};

struct TStoredLayout {
    std::string Name;
    TLayoutBounds Bounds;  // the outer frame, on the screen
    std::optional<std::string> Caption;
    std::optional<TLayoutColor> Color;
    std::optional<TLayoutFont> Font;
    int TextHeight = 13;  // the height of "0" in the window's font the layout was made for
    std::vector<TLayoutChild> Children;
};

// Reads the layout stored under layoutName from its JSON text.
TStoredLayout ReadStoredLayout(const std::string& layoutName, const std::string& jsonText);

// The failure of a layout that reads well but does not fit the form built from it (a handler
// it names and the form does not publish, say), in the same words as the reader's own.
[[noreturn]] void FailLayout(const std::string& layoutName, const std::string& what);
