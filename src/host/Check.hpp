// `steppe check [--content DIR]`: reads every file of a content folder without playing it.
//
// What it reads, each file on its own so that one bad file hides no other: the scene catalogue,
// every scene (scenes/*.json, the catalogue's and the bases they extend), every template, every
// animator controller, the item catalogue (items.json) and the settings (settings.json), each as
// a load would (types, fields, values, references, event bindings to operations, and the format).
// A file's finding names the file and the JSON pointer, as the loader's message does; a file
// stops at its first error.
// What it finds beyond the loaders:
// - a catalogue entry without a scene file;
// - a scene no player can reach: none of the scenes reached from the first of the catalogue names
//   it in its data (a button's ChangeToScene argument, a field), it is not the next story level
//   of one reached ("Level8" after "Level7": the level-complete menu goes there by number), and
//   no script of the content names it (a test ground is played with --scene);
// - a template that nothing names: no scene, no other template, no default text of a component
//   (a bow's arrow) and no component type (a singleton built from the template of its name).
// Results: one line per finding on standard output, then a summary line; exit 0 when there is no
// finding, 1 with findings, 2 when the folder cannot be read at all.
#pragma once

#include <filesystem>

namespace steppe::host {

class Output;

int check_content(const std::filesystem::path& content_dir, Output& output);

}  // namespace steppe::host
