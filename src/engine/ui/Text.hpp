// Text: a UI graphic showing a line of text. See Graphic for the colour and cross-fades.
//
// `text` is kept exactly as set, rich-text tags included ("<b><color=red>Ulf: </color></b>Hi");
// plain_text() gives what a reader would see with the tags taken out.
#pragma once

#include <string>

#include "engine/ui/Graphic.hpp"

namespace engine {

class Text : public Graphic {
public:
    std::string text;    // shown verbatim, tags and all; empty by default
    int font_size = 14;  // points

    void set_text(const std::string& value) { text = value; }
    // `text` without the tags <b> <i> <color=…> <size=…> and their closing tags; any other '<'
    // is kept as written.
    std::string plain_text() const;
};

}  // namespace engine
