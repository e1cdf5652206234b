// ui_fwd.h: the UI model's classes by name (engine/ui.h defines them), for the headers of screens
// and displays that only hold pointers to their texts, images and buttons.
#pragma once

namespace eng {
class Button;
class Canvas;
class Graphic;
class Image;
class InputField;
class RectTransform;
class Selectable;
class Text;
} // namespace eng
