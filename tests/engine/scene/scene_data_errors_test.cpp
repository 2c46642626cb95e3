// Bad scene data: every file below is refused with exactly this message, by a check and by a
// build alike, and a refused build leaves no object behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "SceneTestComponents.hpp"
#include "engine/scene/JsonReader.hpp"
#include "engine/scene/SceneManager.hpp"

using namespace engine;
using steppe_test::ContentDir;
using steppe_test::TestWorld;

namespace {

// One refusal to provoke: the files to write, the scene to ask for and the full message. Cases are
// filled by position, so the order of the fields must match the braces in bad_cases(). The scene
// comes last with a default, so that a case can leave it out. An empty list of files is valid and
// stands for a scene that was never written.
struct BadCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // "scenes/NAME" or "templates/NAME" → text
    std::string expected;                                    // "{dir}" stands for the content folder
    // The name handed to the library. The case "../scenes/Bad" spells a path to a file that does
    // exist and still expects "no such scene", since a name may not be a path.
    const char* scene = "Bad";
};

// One scene "Bad" with a single object whose only component is `component`.
std::pair<std::string, std::string> bad_probe(const std::string& component, const std::string& more_objects = "") {
    // Extra objects go in front of "A", so their text must end with a comma, and each one moves
    // "A" up by one index. With {"name": "Canvas"} in front, a fault in A's component is expected
    // at /objects/1/components/0 instead of /objects/0/components/0.
    return {"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [)" + more_objects +
                              R"({"name": "A", "components": [)" + component + "]}]}"};
}

// Depth counts the innermost, empty list too: 3 gives [[[]]].
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A message starts with the file's name and a JSON pointer with indexes from zero, so
// /objects/0/components/0/cont is the key "cont" in the first component of the first object. An
// unknown key is reported at the key itself. A missing or repeated key is reported at the object
// around it: a binding without "op" is named as onFire/0, not onFire/0/op.
const std::vector<BadCase>& bad_cases() {
    // Built once, on the first call, because two of the texts are 100,000 levels deep. The file
    // named in a message is the one that holds the fault, which need not be the scene asked for:
    // in "extends cycle" the test loads Bad, but Middle.json closes the loop Bad -> Middle -> Bad
    // and is the one named.
    static const std::vector<BadCase> cases = {
        {"unknown component type",
         {bad_probe(R"({"type": "NoSuchThing"})")},
         R"(Bad.json /objects/0/components/0/type: unknown component type "NoSuchThing")"},
        {"abstract component type",
         {bad_probe(R"({"type": "TestSceneAbstract"})")},
         "Bad.json /objects/0/components/0/type: TestSceneAbstract cannot be made from scene data: it is an abstract "
         "type"},
        {"component without a type",
         {bad_probe(R"({"count": 1})")},
         R"(Bad.json /objects/0/components/0: missing key "type")"},
        {"unknown field",
         {bad_probe(R"({"type": "TestSceneProbe", "cont": 3})")},
         "Bad.json /objects/0/components/0/cont: TestSceneProbe has no field 'cont'"},
        {"enabled that is not a flag",
         {bad_probe(R"({"type": "TestSceneProbe", "enabled": 0})")},
         "Bad.json /objects/0/components/0/enabled: expected true or false, got 0"},
        {"field of a base type is known, a misspelt one is not",
         {bad_probe(R"({"type": "TestSceneBox", "size": 2, "sides": 4, "sizes": 1})")},
         "Bad.json /objects/0/components/0/sizes: TestSceneBox has no field 'sizes'"},
        {"text for a whole number",
         {bad_probe(R"({"type": "TestSceneProbe", "count": "ten"})")},
         R"(Bad.json /objects/0/components/0/count: expected a whole number, got "ten")"},
        {"fraction for a whole number",
         {bad_probe(R"({"type": "TestSceneProbe", "count": 2.5})")},
         "Bad.json /objects/0/components/0/count: expected a whole number, got 2.5"},
        {"whole number too large for the field",
         {bad_probe(R"({"type": "TestSceneProbe", "count": 3000000000})")},
         "Bad.json /objects/0/components/0/count: expected a whole number from -2147483648 to 2147483647, got "
         "3000000000"},
        {"list for a flag",
         {bad_probe(R"({"type": "TestSceneProbe", "flag": [true]})")},
         "Bad.json /objects/0/components/0/flag: expected true or false, got a list"},
        {"wrong type deep in a list of records",
         {bad_probe(R"({"type": "TestSceneProbe", "marks": [{"count": 1}, {"label": 5}]})")},
         "Bad.json /objects/0/components/0/marks/1/label: expected a text, got 5"},
        {"unknown field of a record",
         {bad_probe(R"({"type": "TestSceneProbe", "mark": {"count": 1, "colour": 2}})")},
         "Bad.json /objects/0/components/0/mark/colour: the record has no field 'colour' (it has: count, label, "
         "marks)"},
        {"colour out of range",
         {bad_probe(R"({"type": "TestSceneProbe", "tint": [1, 2, 0]})")},
         "Bad.json /objects/0/components/0/tint: expected a colour: [r, g, b], [r, g, b, a] from 0 to 1, or "
         R"("#RRGGBB" / "#RRGGBBAA", got a list)"},
        {"number too large for a float field",
         {bad_probe(R"({"type": "TestSceneProbe", "speed": 1e39})")},
         "Bad.json /objects/0/components/0/speed: expected a finite number, got 1e+39"},
        {"number too large in a position, named at its element",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [{"name": "A", "position": [1, -1e39, 0]}]})"}},
         "Bad.json /objects/0/position/1: expected a finite number, got -1e+39"},
        {"number too large in a rotation",
         {bad_probe(R"({"type": "TestSceneProbe", "turn": [0, 0, 5e38]})")},
         "Bad.json /objects/0/components/0/turn/2: expected a finite number, got 5e+38"},
        {"number too large for a scale",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [{"name": "A", "scale": 1e300}]})"}},
         "Bad.json /objects/0/scale: expected a finite number, got 1e+300"},
        {"number too large for a bound float argument",
         {bad_probe(R"({"type": "TestSceneProbe", "onFire": [{"target": "A", "op": "Scale", "arg": 1e39}]})")},
         "Bad.json /objects/0/components/0/onFire/0/arg: expected a finite number, got 1e+39"},
        {"position of two numbers",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [{"name": "A", "position": [1, 2]}]})"}},
         "Bad.json /objects/0/position: expected a list of 3 numbers, got a list"},
        {"unknown layer",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [{"name": "A", "layer": "Lava"}]})"}},
         R"(Bad.json /objects/0/layer: unknown layer "Lava")"},
        {"object without a name",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [{"name": "A"}, {"tag": "Player"}]})"}},
         R"(Bad.json /objects/1: missing key "name")"},
        {"unknown key of an object",
         {{"scenes/Bad",
           R"({"format": 1, "scene": "Bad", "objects": [{"name": "A", "children": [{"name": "B", "colour": 1}]}]})"}},
         R"(Bad.json /objects/0/children/0/colour: unknown key "colour" (an object takes name, tag, layer, active, )"
         "position, rotation, scale, components, children and template)"},
        {"scene name not the file's",
         {{"scenes/Bad", R"({"format": 1, "scene": "Good", "objects": []})"}},
         R"(Bad.json /scene: expected "Bad" (the file's name), got "Good")"},
        {"duplicate key",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [{"name": "A", "tag": "T", "name": "B"}]})"}},
         R"(Bad.json /objects/0: key "name" appears twice)"},
        {"duplicate key in a template",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [{"template": "T"}]})"},
          {"templates/T",
           R"({"format": 1, "template": "T", "object": {"name": "T", "components": [{"type": "TestSceneProbe", "count": 1, "count": 2}]}})"}},
         R"(T.json /object/components/0: key "count" appears twice)"},
        {"dangling reference",
         {bad_probe(R"({"type": "TestSceneProbe", "target": "Canvas/Missing"})", R"({"name": "Canvas"}, )")},
         R"(Bad.json /objects/1/components/0/target: no object at "Canvas/Missing": "Canvas" has no child "Missing")"},
        {"dangling reference at the root",
         {bad_probe(R"({"type": "TestSceneProbe", "target": "Nope/X"})")},
         R"(Bad.json /objects/0/components/0/target: no object at "Nope/X": no root object "Nope")"},
        {"dangling reference in a list",
         {bad_probe(R"({"type": "TestSceneProbe", "items": ["A", "A/B"]})")},
         R"(Bad.json /objects/0/components/0/items/1: no object at "A/B": "A" has no child "B")"},
        {"dangling reference in a record",
         {bad_probe(R"({"type": "TestSceneProbe", "mark": {"marks": ["A", "Z"]}})")},
         R"(Bad.json /objects/0/components/0/mark/marks/1: no object at "Z": no root object "Z")"},
        {"reference that is not a path",
         {bad_probe(R"({"type": "TestSceneProbe", "target": 7})")},
         "Bad.json /objects/0/components/0/target: expected an object path, got 7"},
        {"unknown #Type",
         {bad_probe(R"({"type": "TestSceneProbe", "peer": "A#NoType"})")},
         R"(Bad.json /objects/0/components/0/peer: unknown component type "NoType" in "A#NoType")"},
        {"#Type the object does not have",
         {bad_probe(R"({"type": "TestSceneProbe", "shape": "A#TestSceneBox"})")},
         R"(Bad.json /objects/0/components/0/shape: "A" has no TestSceneBox)"},
        {"#Type of the wrong kind for the field",
         {bad_probe(R"({"type": "TestSceneProbe", "shape": "B#TestSceneProbe"})",
                    R"({"name": "B", "components": [{"type": "TestSceneProbe"}]}, )")},
         R"(Bad.json /objects/1/components/0/shape: expected a TestSceneShape, got "B#TestSceneProbe")"},
        {"object without the wanted component",
         {bad_probe(R"({"type": "TestSceneProbe", "shape": "A"})")},
         R"(Bad.json /objects/0/components/0/shape: "A" has no TestSceneShape)"},
        {"#Type where an object is wanted",
         {bad_probe(R"({"type": "TestSceneProbe", "target": "A#TestSceneProbe"})")},
         R"(Bad.json /objects/0/components/0/target: expected an object path without "#Type", got "A#TestSceneProbe")"},
        {"operation not on the type",
         {bad_probe(
             R"({"type": "TestSceneProbe", "onFire": [{"target": "A#TestSceneProbe", "op": "Ping"}, {"target": "A#TestSceneProbe", "op": "Pong"}]})")},
         "Bad.json /objects/0/components/0/onFire/1/op: TestSceneProbe has no operation 'Pong'"},
        {"operation on no component of the object",
         {bad_probe(R"({"type": "TestSceneProbe", "onFire": [{"target": "A", "op": "Pong"}]})")},
         R"(Bad.json /objects/0/components/0/onFire/0/op: "A" has no component with the operation 'Pong')"},
        {"binding target gone",
         {bad_probe(R"({"type": "TestSceneProbe", "onFire": [{"target": "A/Notice#TestSceneProbe", "op": "Ping"}]})")},
         R"(Bad.json /objects/0/components/0/onFire/0/target: no object at "A/Notice": "A" has no child "Notice")"},
        {"binding without an op",
         {bad_probe(R"({"type": "TestSceneProbe", "onFire": [{"target": "A"}]})")},
         R"(Bad.json /objects/0/components/0/onFire/0: missing key "op")"},
        {"binding with an unknown key",
         {bad_probe(R"({"type": "TestSceneProbe", "onFire": [{"target": "A", "op": "Ping", "args": 1}]})")},
         R"(Bad.json /objects/0/components/0/onFire/0/args: unknown key "args" (a binding takes target, op and arg))"},
        {"text argument for a whole-number operation",
         {bad_probe(R"({"type": "TestSceneProbe", "onFire": [{"target": "A", "op": "Add", "arg": "three"}]})")},
         R"(Bad.json /objects/0/components/0/onFire/0/arg: expected a whole number, got "three")"},
        {"argument for an operation that takes none",
         {bad_probe(R"({"type": "TestSceneProbe", "onFire": [{"target": "A", "op": "Ping", "arg": 3}]})")},
         "Bad.json /objects/0/components/0/onFire/0/arg: TestSceneProbe.Ping takes no argument"},
        {"no argument, and the event carries none",
         {bad_probe(R"({"type": "TestSceneProbe", "onFire": [{"target": "A", "op": "Add"}]})")},
         R"(Bad.json /objects/0/components/0/onFire/0: TestSceneProbe.Add takes a whole number: give it an "arg")"},
        {"no argument, and the event carries another kind",
         {bad_probe(R"({"type": "TestSceneProbe", "onCount": [{"target": "A", "op": "Scale"}]})")},
         R"(Bad.json /objects/0/components/0/onCount/0: TestSceneProbe.Scale takes a number: give it an "arg")"},
        {"object argument that dangles",
         {bad_probe(R"({"type": "TestSceneProbe", "onFire": [{"target": "A", "op": "Point", "arg": "A/Gone"}]})")},
         R"(Bad.json /objects/0/components/0/onFire/0/arg: no object at "A/Gone": "A" has no child "Gone")"},
        {"override target gone",
         {{"scenes/Base",
           R"({"format": 1, "scene": "Base", "objects": [{"name": "Canvas", "children": [{"name": "Bar"}]}]})"},
          {"scenes/Bad",
           R"({"format": 1, "scene": "Bad", "extends": "Base", "overrides": [{"path": "Canvas/Bar"}, {"path": "Canvas/Gone", "active": false}]})"}},
         R"(Bad.json /overrides/1/path: override target gone: no object at "Canvas/Gone": "Canvas" has no child "Gone")"},
        {"override of a removed object",
         {{"scenes/Base",
           R"({"format": 1, "scene": "Base", "objects": [{"name": "Canvas", "children": [{"name": "Bar"}]}]})"},
          {"scenes/Bad",
           R"({"format": 1, "scene": "Bad", "extends": "Base", "remove": ["Canvas/Bar"], "overrides": [{"path": "Canvas/Bar"}]})"}},
         R"(Bad.json /overrides/0/path: override target gone: no object at "Canvas/Bar": "Canvas" has no child "Bar")"},
        {"override of a component the object lacks",
         {{"scenes/Base",
           R"({"format": 1, "scene": "Base", "objects": [{"name": "Canvas", "components": [{"type": "TestSceneProbe"}]}]})"},
          {"scenes/Bad",
           R"({"format": 1, "scene": "Bad", "extends": "Base", "overrides": [{"path": "Canvas", "components": [{"type": "TestSceneBox", "sides": 3}]}]})"}},
         R"(Bad.json /overrides/0/components/0: override target gone: "Canvas" has no TestSceneBox)"},
        {"override renaming its target",
         {{"scenes/Base", R"({"format": 1, "scene": "Base", "objects": [{"name": "Canvas"}]})"},
          {"scenes/Bad",
           R"({"format": 1, "scene": "Bad", "extends": "Base", "overrides": [{"path": "Canvas", "name": "Hud"}]})"}},
         R"(Bad.json /overrides/0/name: unknown key "name" (an override takes path, tag, layer, active, position, )"
         "rotation, scale, components and children)"},
        {"removal of a path that is gone",
         {{"scenes/Base", R"({"format": 1, "scene": "Base", "objects": [{"name": "Canvas"}]})"},
          {"scenes/Bad", R"({"format": 1, "scene": "Bad", "extends": "Base", "remove": ["Canvas", "Canvas"]})"}},
         R"(Bad.json /remove/1: override target gone: no object at "Canvas": no root object "Canvas")"},
        {"overrides without a base",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "overrides": []})"}},
         R"(Bad.json /overrides: "overrides" needs "extends": there is no base scene to change)"},
        {"extends cycle",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "extends": "Middle"})"},
          {"scenes/Middle", R"({"format": 1, "scene": "Middle", "extends": "Bad"})"}},
         "Middle.json /extends: extends cycle: Bad -> Middle -> Bad"},
        {"a scene extending itself",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "extends": "Bad"})"}},
         "Bad.json /extends: extends cycle: Bad -> Bad"},
        {"extending a missing scene",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "extends": "Nowhere"})"}},
         R"(Bad.json /extends: no scene "Nowhere" to extend in {dir}/scenes)"},
        {"instance of a missing template",
         {{"scenes/Bad",
           R"({"format": 1, "scene": "Bad", "objects": [{"name": "A", "children": [{"template": "Nope"}]}]})"}},
         R"(Bad.json /objects/0/children/0/template: no template "Nope" in {dir}/templates)"},
        {"template cycle",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [{"template": "Outer"}]})"},
          {"templates/Outer",
           R"({"format": 1, "template": "Outer", "object": {"name": "Outer", "children": [{"template": "Inner"}]}})"},
          {"templates/Inner", R"({"format": 1, "template": "Inner", "object": {"template": "Outer"}})"}},
         "Inner.json /object/template: template cycle: Outer -> Inner -> Outer"},
        {"dangling reference inside a template",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [{"template": "T", "name": "Renamed"}]})"},
          {"templates/T",
           R"({"format": 1, "template": "T", "object": {"name": "Root", "children": [{"name": "Kid"}], "components": [{"type": "TestSceneProbe", "target": "Root/Kid/Missing"}]}})"}},
         R"(T.json /object/components/0/target: no object at "Root/Kid/Missing": "Root/Kid" has no child "Missing")"},
        {"instance override of a component the template lacks",
         {{"scenes/Bad",
           R"({"format": 1, "scene": "Bad", "objects": [{"template": "T", "components": [{"type": "TestSceneBox"}]}]})"},
          {"templates/T", R"({"format": 1, "template": "T", "object": {"name": "Root"}})"}},
         R"(Bad.json /objects/0/components/0: override target gone: "Root" has no TestSceneBox)"},
        {"newer format",
         {{"scenes/Bad", R"({"format": 2, "scene": "Bad", "objects": []})"}},
         "Bad.json /format: format 2 is newer than this program reads (1); a newer program is needed"},
        {"missing format",
         {{"scenes/Bad", R"({"scene": "Bad", "objects": []})"}},
         R"(Bad.json: missing key "format" (the file format version, 1))"},
        {"format that is not a number",
         {{"scenes/Bad", R"({"format": "1", "scene": "Bad"})"}},
         R"(Bad.json /format: expected a format version (a whole number), got "1")"},
        {"newer format of a base scene",
         {{"scenes/Base", R"({"format": 7, "scene": "Base"})"},
          {"scenes/Bad", R"({"format": 1, "scene": "Bad", "extends": "Base"})"}},
         "Base.json /format: format 7 is newer than this program reads (1); a newer program is needed"},
        {"deep nesting (100,000 arrays)",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": )" + nested_arrays(100000) + "}"}},
         [] {
             std::string pointer = "/objects";
             // The document is container 1 and the "objects" list is container 2, and each "/0"
             // goes one deeper. With 127 of them the pointer stands at container 129, the first
             // one past the limit of 128.
             for (int i = 0; i < 127; ++i) pointer += "/0";
             return "Bad.json " + pointer + ": nested deeper than 128 levels";
         }()},
        {"deep nesting of objects",
         {{"scenes/Bad",
           [] {
               // Each round of the first loop opens two containers, an object and its "children"
               // list. The second loop closes them in reverse, list before object, so the text is
               // well formed and depth is its one fault.
               std::string text = R"({"format": 1, "scene": "Bad", "objects": [)";
               for (int i = 0; i < 100000; ++i) text += R"({"name": "N", "children": [)";
               for (int i = 0; i < 100000; ++i) text += "]}";
               return text + "]}";
           }()}},
         [] {
             std::string pointer = "/objects/0";
             // /objects/0 is already container 3 (document, list, object), and each "/children/0"
             // adds a list and an object. 3 + 2 * 63 = 129, so the fault falls on an object here,
             // not on a list.
             for (int i = 0; i < 63; ++i) pointer += "/children/0";
             return "Bad.json " + pointer + ": nested deeper than 128 levels";
         }()},
        {"syntax error",
         {{"scenes/Bad", "{\n  \"format\": 1,\n  \"scene\": \"Bad\"\n  \"objects\": []\n}\n"}},
         "Bad.json 4:11: syntax error while parsing object - unexpected string literal; expected '}'"},
        {"text after the document",
         {{"scenes/Bad", "{\"format\": 1, \"scene\": \"Bad\"} x"}},
         "Bad.json 1:31: syntax error while parsing value - invalid literal; last read: '\"Bad\"} x'; expected end of "
         "input"},
        {"empty file",
         {{"scenes/Bad", ""}},
         "Bad.json 1:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"a document that is not an object",
         {{"scenes/Bad", "[1, 2]"}},
         R"(Bad.json: expected an object {"format": 1, ...}, got a list)"},
        {"missing scene file", {}, "Bad.json: no such scene in {dir}/scenes"},
        {"scene name that is a path",
         {{"scenes/Bad", R"({"format": 1, "scene": "Bad"})"}},
         "../scenes/Bad.json: no such scene in {dir}/scenes",
         "../scenes/Bad"},
    };
    return cases;
}

// Puts the case's real folder into an expected message. This has to wait until the test runs,
// because each ContentDir gets a new random path while the table of cases is built once.
std::string with_dir(std::string text, const ContentDir& dir) {
    const std::string mark = "{dir}";
    // The search starts again from the front after each replacement, which handles several markers
    // but relies on the folder's path not containing "{dir}" itself.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.replace(at, mark.size(), dir.path().string());
    return text;
}

// Turns a load into text that can be compared with EXPECT_EQ. Just SceneDataError is caught: an
// exception of another type passes through and fails the test, so a wrong kind of error is not
// mistaken for a refusal.
template <class F> std::string error_of(F&& load) {
    try {
        load();
    } catch (const SceneDataError& e) {
        // The text is copied into the returned string before the exception, which owns it, is
        // destroyed.
        return e.what();
    }
    // No expected message equals this text, so a load that wrongly succeeds shows up as a plain
    // mismatch.
    return "(loaded without an error)";
}

}  // namespace

// Runs each case twice through one library, first as a check and then as a build. Both must give
// the same message, so content that passes the check does not then fail the build for one of these
// reasons, and an earlier failed check must not change what the build reports.
TEST(SceneDataErrors, EachBadFileIsRefusedWithItsMessageAndLeavesNothingBehind) {
    for (const BadCase& c : bad_cases()) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so a Base scene or template T left by one case cannot
        // satisfy a reference in the next.
        ContentDir dir;
        for (const auto& [file, text] : c.files) dir.write(file, text);
        const std::string expected = with_dir(c.expected, dir);
        SceneLibrary library(dir.path());
        EXPECT_EQ(error_of([&] { library.check_scene(c.scene); }), expected);

        TestWorld world;
        // Counted after the world is set up, so objects the world itself may hold do not matter;
        // the failed build must bring the count back to this number.
        const std::size_t live_before = world.rt.objects().live_count();
        EXPECT_EQ(error_of([&] { library.build_scene(world.rt, c.scene, 1); }), expected);
        EXPECT_EQ(world.rt.objects().live_count(), live_before);
        // A second view of the same rule: the count finds objects left alive, and this finds ones
        // still attached to the world as roots.
        EXPECT_TRUE(world.rt.roots().empty());
    }
}

// Templates that instance a template ten times per level: six levels would be a million objects.
// The load stops while composing, at the limit, with nothing built; within the limit it loads.
TEST(SceneDataErrors, TemplateFanOutStopsAtTheObjectLimitBeforeBuilding) {
    ContentDir dir;
    // Level n holds ten instances of level n - 1, so Ln stands for 1 + 10 + ... + 10^n objects. L6
    // would be 1,111,111 objects out of seven small files, and this is why the limit has to count
    // composed objects and not the size of the files.
    for (int level = 1; level <= 6; ++level) {
        std::string children;
        // For level 1 the first entry is {"template": "L0", "name": "C0"}, and the later ones
        // start with a comma. The names C0 to C9 keep the siblings distinct.
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? ", " : "") + R"({"template": "L)" + std::to_string(level - 1) +
                        R"(", "name": "C)" + std::to_string(i) + "\"}";
        dir.write("templates/L" + std::to_string(level), R"({"format": 1, "template": "L)" + std::to_string(level) +
                                                             R"(", "object": {"name": "R", "children": [)" + children +
                                                             "]}}");
    }
    // The bottom of the chain instances nothing, so the templates end here and the limit is what
    // stops the load, not a template cycle.
    dir.write("templates/L0", R"({"format": 1, "template": "L0", "object": {"name": "Leaf"}})");
    dir.write("scenes/Fan", R"({"format": 1, "scene": "Fan", "objects": [{"name": "Top", "template": "L6"}]})");

    // Builds new options for each world, with the same content folder and a limit of its own. The
    // folder is captured by reference, so dir must outlive the calls.
    auto options = [&dir](int limit) {
        engine::RuntimeOptions o;
        o.content_dir = dir.path();
        o.settings = std::make_unique<Settings>();
        o.settings->set("maxObjectsPerLoad", limit);
        return o;
    };
    TestWorld world(options(1000));
    SceneLibrary& library = world.rt.scenes().library();
    // Shows that the setting reached the library. If it had not, the refusals below would be
    // testing some other limit.
    EXPECT_EQ(library.max_objects, 1000u);
    const std::size_t live_before = world.rt.objects().live_count();
    const std::string scene_error = error_of([&] { library.build_scene(world.rt, "Fan", 1); });
    // Searched for instead of compared whole, because the message begins with the file and place
    // where composing stopped.
    EXPECT_NE(scene_error.find("more than 1000 objects in one load of scene \"Fan\" (the limit is the setting "
                               "\"maxObjectsPerLoad\")"),
              std::string::npos)
        << scene_error;
    EXPECT_EQ(scene_error.rfind("L", 0), 0u) << scene_error;  // names the template file being read
    EXPECT_EQ(world.rt.objects().live_count(), live_before);
    {
        // Unlike the library's build calls, which throw, instantiate() answers a failed load with
        // null and the error is reported through the world. The limit is counted for the template
        // named in the call, so the message says "L6" here and "Fan" above.
        auto expected = world.expect_error("more than 1000 objects in one load of template \"L6\"");
        EXPECT_EQ(world.rt.instantiate("L6"), nullptr);
    }
    EXPECT_EQ(world.rt.objects().live_count(), live_before);
    // L3 is 1 + 10 + 100 + 1000 objects: within a limit of 1111, one over a limit of 1110.
    TestWorld roomy(options(1111));
    // Exactly at the limit still loads, so the count must go past the limit before a load is
    // refused. The pair of worlds with 1111 and 1110 pins this edge from both sides.
    EXPECT_NE(roomy.rt.instantiate("L3"), nullptr);
    TestWorld tight(options(1110));
    auto expected = tight.expect_error("more than 1110 objects");
    EXPECT_EQ(tight.rt.instantiate("L3"), nullptr);
}

TEST(SceneDataErrors, TemplateFilesAreCheckedLikeScenes) {
    // In the last case the file is called T but its root object is named "R". A reference inside a
    // template starts from the root object's name, so "T#TestSceneProbe" finds no root, although T
    // is a valid template name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"format": 1, "template": "T"})", R"(T.json: missing key "object")"},
        {R"({"format": 1, "template": "U", "object": {"name": "R"}})",
         R"(T.json /template: expected "T" (the file's name), got "U")"},
        {R"({"format": 1, "template": "T", "object": {"name": "R"}, "objects": []})",
         R"(T.json /objects: unknown key "objects" (a template file takes format, template and object))"},
        {R"({"format": 1, "template": "T", "object": {"name": "R", "components": [{"type": "TestSceneProbe", "peer": "T#TestSceneProbe"}]}})",
         R"(T.json /object/components/0/peer: no object at "T": no root object "T")"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        ContentDir dir;
        dir.write("templates/T", text);
        SceneLibrary library(dir.path());
        TestWorld world;
        const std::size_t live_before = world.rt.objects().live_count();
        // The null parent asks for the template as a root object; building under a parent has a
        // test of its own below.
        EXPECT_EQ(error_of([&] { library.build_template(world.rt, "T", nullptr, 1); }), expected);
        EXPECT_EQ(world.rt.objects().live_count(), live_before);
    }
    // A folder with an empty templates/ directory. The message must name the directory that was
    // searched, so the expected text is put together from this folder's path.
    ContentDir empty;
    SceneLibrary library(empty.path());
    TestWorld world;
    EXPECT_EQ(error_of([&] { library.build_template(world.rt, "Gone", nullptr, 1); }),
              "Gone.json: no such template in " + (empty.path() / "templates").string());
}

TEST(SceneDataErrors, TemplateBuiltUnderAParentIsDetachedAgainOnError) {
    ContentDir dir;
    // The file is sound except for its reference: "R" exists but has no child "None". The fault
    // therefore lies in how the objects relate to each other and not in the shape of the data.
    dir.write(
        "templates/T",
        R"({"format": 1, "template": "T", "object": {"name": "R", "components": [{"type": "TestSceneProbe", "target": "R/None"}]}})");
    SceneLibrary library(dir.path());
    TestWorld world;
    GameObject* parent = world.make("Holder");
    EXPECT_THROW(library.build_template(world.rt, "T", parent, 1), SceneDataError);
    // The parent was there before the load and must survive it unchanged. Its list of children and
    // the lookup by path are both checked, since a half-undone build could leave the object
    // visible through one of them.
    EXPECT_TRUE(parent->children().empty());
    EXPECT_EQ(world.rt.find_path("Holder/R"), nullptr);
}

TEST(SceneDataErrors, CatalogueErrorsNameTheEntry) {
    // Scene A exists in each case, so in the first three rows entry 0 is good and the fault is at
    // /scenes/1. "../A" would lead nowhere useful as a name and is refused for its form, before
    // the question of a missing file comes up.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"format": 1, "scenes": ["A", "Missing"]})",
         "catalogue.json /scenes/1: no scene file Missing.json in {dir}/scenes"},
        {R"({"format": 1, "scenes": ["A", "A"]})", R"(catalogue.json /scenes/1: "A" is listed twice)"},
        {R"({"format": 1, "scenes": ["A", 3]})", "catalogue.json /scenes/1: expected a scene name, got 3"},
        {R"({"format": 1, "scenes": ["../A"]})", R"(catalogue.json /scenes/0: expected a scene name, got "../A")"},
        {R"({"format": 1})", R"(catalogue.json: missing key "scenes")"},
        {R"({"format": 1, "scenes": [], "first": "A"})",
         R"(catalogue.json /first: unknown key "first" (the catalogue takes format and scenes))"},
        {R"({"format": 3, "scenes": []})",
         "catalogue.json /format: format 3 is newer than this program reads (1); a newer program is needed"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        ContentDir dir;
        dir.write("scenes/A", R"({"format": 1, "scene": "A"})");
        // The catalogue lies in the scenes folder beside the scenes it lists, and its message
        // names it as "catalogue.json" without the folder.
        dir.write("scenes/catalogue", text);
        SceneLibrary library(dir.path());
        EXPECT_EQ(error_of([&] { library.catalogue(); }), with_dir(expected, dir));
    }
}

TEST(SceneDataErrors, NestingUpToTheLimitIsRead) {
    // 128 containers in all: the document's object, then 127 nested lists.
    const std::string text = R"({"a": )" + nested_arrays(127) + "}";
    const Json doc = JsonReader::parse(text, "deep.json");
    const Json* at = &doc["a"];
    int depth = 1;
    // Walks down through the first element of each list until it meets the empty one. The count
    // starts at 1 for the list under "a", so reaching 127 proves that no level was dropped on the
    // way.
    while (!at->empty()) {
        at = &(*at)[0];
        ++depth;
    }
    EXPECT_EQ(depth, 127);
    // One list more makes 129 containers. "/a" is container 2, so the refused one is 127 steps
    // further down: 2 + 127 = 129.
    EXPECT_EQ(error_of([&] { JsonReader::parse(R"({"a": )" + nested_arrays(128) + "}", "deep.json"); }), [] {
        std::string pointer = "/a";
        for (int i = 0; i < 127; ++i) pointer += "/0";
        return "deep.json " + pointer + ": nested deeper than 128 levels";
    }());
}

TEST(SceneDataErrors, ANumberBeyondADoubleIsNamedByItsPlace) {
    // 1e999 does not fit a double, so the reader itself refuses it, before a field is known, and
    // quotes the number as written. Compare 1e39 in the cases above: it fits a double but not a
    // float, whose largest value is about 3.4e38, so it is refused later, by the field that takes
    // it.
    EXPECT_EQ(error_of([] { JsonReader::parse(R"({"objects": [{"position": [1, 1e999, 0]}]})", "Big.json"); }),
              "Big.json /objects/0/position/1: the number 1e999 is out of range (numbers must fit a double, at most "
              "1.8e308)");
}

// Read as regular files only: a device or a pipe under a data file's name is refused unread.
TEST(SceneDataErrors, ADataFileThatIsNoRegularFileIsRefusedUnread) {
    ContentDir dir;
    const std::filesystem::path pipe = dir.path() / "pipe.json";
    // Fatal on failure, because the next check needs the pipe to exist. It lies inside the content
    // folder and is removed along with it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and there is none here. A reader
    // that opened the file before looking at its kind would hang the test instead of failing it.
    EXPECT_EQ(error_of([&] { JsonReader::parse_file(pipe, "pipe.json"); }),
              "pipe.json: " + pipe.string() + " is a pipe, not a regular file");
    // /dev/zero has no end, so reading it until end of file would not finish. The kind of file has
    // to be settled first.
    EXPECT_EQ(error_of([] { JsonReader::parse_file("/dev/zero", "zero.json"); }),
              "zero.json: /dev/zero is a device, not a regular file");
}

TEST(SceneDataErrors, PointersEscapeKeysAndDuplicatesAreFoundAtAnyDepth) {
    // In a JSON pointer "~" is written ~0 and "/" is written ~1, so the key "a/b" becomes a~1b and
    // "x~y" becomes x~0y. Left as it is, "a/b" would read as two steps. The repeated key sits in
    // the second list element, hence the final /1.
    EXPECT_EQ(error_of([] { JsonReader::parse(R"({"a/b": {"x~y": [0, {"k": 1, "k": 2}]}})", "f.json"); }),
              R"(f.json /a~1b/x~0y/1: key "k" appears twice)");
    // Keys that differ only in case are different keys.
    EXPECT_NO_THROW(JsonReader::parse(R"({"k": 1, "K": 2})", "f.json"));
}

// A fault deep in a tree of objects is named by its exact pointer, whichever reader meets it first:
// the scenes below are all of the plain shape the stream reader takes, but for the one fault.
TEST(SceneDataErrors, AFaultDeepInTheTreeIsNamedByItsExactPointer) {
    // Root "A" > "B" (its second child) > "C" (its first) holds `inner`, as the given key of C.
    auto deep = [](const std::string& key_and_value) {
        // The siblings Z and X are there to make the indexes differ from zero: A is /objects/1, B
        // is children/1 below it and C is children/0 below that. A reader that lost count on the
        // way down would name another place. The argument is pasted in as the rest of C, so it
        // must be one or more complete "key": value pairs.
        return R"({"format": 1, "scene": "Bad", "objects": [{"name": "Z"}, {"name": "A", "children": [{"name": "X"},
          {"name": "B", "children": [{"name": "C", )" +
               key_and_value + R"(}]}]}]})";
    };
    const std::string c = "Bad.json /objects/1/children/1/children/0";
    struct Row {
        const char* what;
        std::string text;
        std::string expected;
    };
    // Each expected message starts from C's own pointer and adds the way to the fault. A repeated
    // key adds nothing, as it belongs to C itself. In the reference row "A/B" exists and holds
    // just X's sibling tree down to C, so the message names "A/B" as the last object found and "D"
    // as the missing child.
    const std::vector<Row> rows = {
        {"a field of the wrong kind",
         deep(R"("components": [{"type": "TestSceneBox"}, {"type": "TestSceneProbe", "count": "ten"}])"),
         c + R"(/components/1/count: expected a whole number, got "ten")"},
        {"a key written twice", deep(R"("tag": "One", "tag": "Two")"), c + R"(: key "tag" appears twice)"},
        {"an unknown key", deep(R"("colour": 1)"),
         c + R"(/colour: unknown key "colour" (an object takes name, tag, layer, active, position, rotation, scale, )"
             "components, children and template)"},
        {"a number beyond a double", deep(R"("position": [0, 0, -1e999])"),
         c + "/position/2: the number -1e999 is out of range (numbers must fit a double, at most 1.8e308)"},
        {"a whole number beyond 64 bits read as a float, too large for one", deep(R"("scale": 1e39)"),
         c + "/scale: expected a finite number, got 1e+39"},
        {"a reference that leads nowhere", deep(R"("components": [{"type": "TestSceneProbe", "target": "A/B/D"}])"),
         c + R"(/components/0/target: no object at "A/B/D": "A/B" has no child "D")"},
        {"a component type twice in one entry",
         deep(R"("components": [{"type": "TestSceneProbe", "type": "TestSceneBox"}])"),
         c + R"(/components/0: key "type" appears twice)"},
        {"nesting past the limit inside a field",
         deep(R"("components": [{"type": "TestSceneProbe", "marks": )" + nested_arrays(121) + "}]"),
         [&] {
             // The "marks" list is container 10, so 119 steps below it is container 129. The text
             // nests 121 lists, one more than is needed to get there. The depth error must also
             // win over the type error, since lists are no valid marks.
             std::string pointer = c + "/components/0/marks";
             for (int i = 0; i < 119; ++i) pointer += "/0";  // the nine containers above it and 119 lists
             return pointer + ": nested deeper than 128 levels";
         }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ContentDir dir;
        dir.write("scenes/Bad", row.text);
        SceneLibrary library(dir.path());
        EXPECT_EQ(error_of([&] { library.check_scene("Bad"); }), row.expected);
        // The build gets a world of its own after the check, and must report the same pointer and
        // leave no root behind, not even "Z", which comes before the fault and is sound.
        TestWorld world;
        EXPECT_EQ(error_of([&] { library.build_scene(world.rt, "Bad", 1); }), row.expected);
        EXPECT_TRUE(world.rt.roots().empty());
    }
}

// Text that is not JSON, wherever the fault is, is named by line and column.
TEST(SceneDataErrors, TextThatIsNotJsonIsNamedByLineAndColumn) {
    struct Row {
        const char* what;
        std::string text;
        std::string expected;
    };
    const std::string good = R"({"format": 1, "scene": "Bad", "objects": [{"name": "A", "tag": "T"}]})";
    // Columns count from 1 and point at the character where reading failed. In the control byte
    // row the text up to and including the A takes 53 columns, so the byte is at 54. In the
    // surrogate row the escape fills columns 54 to 59 and is well formed by itself; the fault
    // shows when the closing quote follows at 60 instead of a second escape. The control byte is
    // added as an ordinary literal, because a raw one would keep the backslash as text.
    const std::vector<Row> rows = {
        {"content after the document", good + "\n}",
         "Bad.json 2:1: syntax error while parsing value - unexpected '}'; "
         "expected end of input"},
        {"a raw control byte in a text",
         R"({"format": 1, "scene": "Bad", "objects": [{"name": "A)" + std::string("\x01") + R"("}]})",
         "Bad.json 1:54: syntax error while parsing value - invalid string: control character U+0001 "
         "(SOH) must be escaped to \\u0001; last read: '\"A<U+0001>'"},
        {"a lone surrogate escape", R"({"format": 1, "scene": "Bad", "objects": [{"name": "A\ud800"}]})",
         "Bad.json 1:60: syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must "
         "be followed by U+DC00..U+DFFF; last read: '\"A\\ud800\"'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ContentDir dir;
        dir.write("scenes/Bad", row.text);
        SceneLibrary library(dir.path());
        // The message has a line and column instead of a pointer, because text that does not parse
        // has no dependable place in the tree to point at.
        EXPECT_EQ(error_of([&] { library.check_scene("Bad"); }), row.expected);
    }
}
