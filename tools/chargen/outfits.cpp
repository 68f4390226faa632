/*
 * Turns the JSON outfit table into a list of Outfit values, or into one line on stderr.
 * loadOutfits reads and parses the text, readTable copies the defaults for each entry, and
 * setMembers feeds every key to setMember, which finds the field through the name tables below.
 * Any fault is thrown as a TableError, gains its place in the table on the way up, and is caught
 * in loadOutfits, so a caller gets the whole table or nothing.
 */
#include "outfits.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/core/json.h"

namespace dd::chargen {

namespace {

// Passing such a list by value copies no entries. The entries live as long as the namespace-scope
// constant they initialise, so enumFrom can safely walk them.
template <class E>
using Names = std::initializer_list<std::pair<std::string_view, E>>;

// clang-format off
const Names<Face> kFaces = {{"friendly", Face::friendly}, {"determined", Face::determined},
                            {"angry", Face::angry}, {"skull", Face::skull}, {"orc", Face::orc},
                            {"goblin", Face::goblin}};
const Names<Hair> kHairs = {{"none", Hair::none}, {"short", Hair::short_}, {"spiky", Hair::spiky},
                            {"long", Hair::long_}, {"topknot", Hair::topknot}};
const Names<Headgear> kHeadgear = {
    {"none", Headgear::none}, {"hunterCap", Headgear::hunterCap}, {"rangerHat", Headgear::rangerHat},
    {"tricorn", Headgear::tricorn}, {"knightHelm", Headgear::knightHelm}, {"crestHelm", Headgear::crestHelm},
    {"hood", Headgear::hood}, {"crown", Headgear::crown}, {"grandCrown", Headgear::grandCrown},
    {"hornHelm", Headgear::hornHelm}, {"horns", Headgear::horns}, {"vikingHelm", Headgear::vikingHelm}};
const Names<Torso> kTorsos = {{"tunic", Torso::tunic}, {"vest", Torso::vest}, {"armour", Torso::armour},
                              {"robe", Torso::robe}, {"coat", Torso::coat}, {"ribs", Torso::ribs}};
const Names<Arms> kArms = {{"sleeves", Arms::sleeves}, {"bracers", Arms::bracers},
                           {"pauldrons", Arms::pauldrons}, {"puffed", Arms::puffed}, {"bones", Arms::bones}};
const Names<Legs> kLegs = {{"boots", Legs::boots}, {"greaves", Legs::greaves}, {"sandals", Legs::sandals},
                           {"bones", Legs::bones}, {"fur", Legs::fur}};
const Names<BowStyle> kBows = {{"plain", BowStyle::plain}, {"recurve", BowStyle::recurve},
                               {"golden", BowStyle::golden}, {"spiked", BowStyle::spiked},
                               {"bone", BowStyle::bone}};

// Each row ties a JSON key to a member pointer, so setMember handles all colours with one loop. A
// new colour needs its field in Outfit and a row here; without the row its key is refused as
// unknown.
const std::pair<std::string_view, Hex Outfit::*> kColours[] = {
    {"skin", &Outfit::skin}, {"hair", &Outfit::hair}, {"shirt", &Outfit::shirt},
    {"shirtShade", &Outfit::shirtShade}, {"trim", &Outfit::trim}, {"pants", &Outfit::pants},
    {"boots", &Outfit::boots}, {"belt", &Outfit::belt}, {"metal", &Outfit::metal},
    {"metalShade", &Outfit::metalShade}, {"cape", &Outfit::cape}, {"capeInner", &Outfit::capeInner},
    {"hat", &Outfit::hat}, {"hatTrim", &Outfit::hatTrim}, {"accent", &Outfit::accent},
    {"vest", &Outfit::vest}, {"bowWood", &Outfit::bowWood}, {"bowTrim", &Outfit::bowTrim},
    {"string", &Outfit::string}, {"shaft", &Outfit::shaft}, {"arrowHead", &Outfit::arrowHead},
    {"fletch", &Outfit::fletch}};
const std::pair<std::string_view, bool Outfit::*> kFlags[] = {
    {"beard", &Outfit::beard}, {"ermine", &Outfit::ermine}, {"sparkle", &Outfit::sparkle},
    {"glowEyes", &Outfit::glowEyes}};
// clang-format on

// A fault in the table, told as "<where>: <what>".
struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Accepts exactly "#" and six hex digits in either case: "#2B2340" passes, "#fff" fails on its
// length. The empty string fails too, so an outfit can replace a colour it got from the defaults
// but cannot unset it. A colour that only some outfits have therefore belongs in those outfits.
Hex colourFrom(const Json& v, std::string_view key) {
    const auto isHex = [](const std::string& s) {
        // The length is tested first, so s[0] and the search from index 1 have characters to look
        // at.
        if (s.size() != 7 || s[0] != '#') return false;
        return s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    };
    if (!v.is_string() || !isHex(v.get<std::string>()))
        throw TableError(std::string(key) + " must be a colour \"#rrggbb\", not " + jsonLine(v));
    return v.get<std::string>();
}

// Finds the value by exact, case-sensitive name. A value that is no string and a name that is not
// listed both fall through to the same error, which is built from the list itself, so it stays
// right when a name is added: for legs it reads "legs must be one of boots, greaves, sandals,
// bones, fur, not ...".
template <class E>
E enumFrom(const Json& v, std::string_view key, Names<E> names) {
    if (v.is_string())
        for (const auto& [name, value] : names)
            if (v.get<std::string>() == name) return value;
    std::string known;
    for (const auto& entry : names) known += (known.empty() ? "" : ", ") + std::string(entry.first);
    throw TableError(std::string(key) + " must be one of " + known + ", not " + jsonLine(v));
}

// Sets the one field that `key` names, trying the colour table, then the flags, then the members
// with rules of their own. The colour "hair" and the enumeration "hairStyle" are separate keys.
void setMember(Outfit& o, const std::string& key, const Json& v) {
    if (key == "note") return;
    for (const auto& [name, member] : kColours)
        if (key == name) {
            o.*member = colourFrom(v, key);
            return;
        }
    for (const auto& [name, member] : kFlags)
        if (key == name) {
            if (!v.is_boolean()) throw TableError(key + " must be true or false, not " + jsonLine(v));
            o.*member = v.get<bool>();
            return;
        }
    if (key == "folder") {
        // The type is tested before the value is read as an int. Zero is refused because readTable
        // takes a folder of 0 to mean that none was given.
        if (!v.is_number_integer() || v.get<int>() <= 0)
            throw TableError("folder must be a positive whole number, not " + jsonLine(v));
        o.folder = v.get<int>();
    } else if (key == "id") {
        // An empty id is refused here for the same reason: it is the mark of an outfit without
        // one.
        if (!v.is_string() || v.get<std::string>().empty())
            throw TableError("id must be a name, not " + jsonLine(v));
        o.id = v.get<std::string>();
    } else if (key == "face") {
        o.face = enumFrom(v, key, kFaces);
    } else if (key == "hairStyle") {
        o.hairStyle = enumFrom(v, key, kHairs);
    } else if (key == "headgear") {
        o.headgear = enumFrom(v, key, kHeadgear);
    } else if (key == "torso") {
        o.torso = enumFrom(v, key, kTorsos);
    } else if (key == "arms") {
        o.arms = enumFrom(v, key, kArms);
    } else if (key == "legs") {
        o.legs = enumFrom(v, key, kLegs);
    } else if (key == "bow") {
        o.bow = enumFrom(v, key, kBows);
    } else {
        // An unknown key stops the load, so a misspelt member is reported instead of leaving its
        // default silently in place.
        throw TableError("unknown member \"" + key + "\"");
    }
}

// Applies every member of one JSON object to `o`, overwriting what it already holds. `where` names
// the object for messages.
void setMembers(Outfit& o, const Json& members, const std::string& where) {
    if (!members.is_object()) throw TableError(where + ": must be an object");
    for (const auto& [key, value] : members.items()) {
        try {
            setMember(o, key, value);
        } catch (const TableError& e) {
            // setMember knows only the key, so the place is put in front here, giving for example
            // "defaults: unknown member "hatt"".
            throw TableError(where + ": " + e.what());
        }
    }
}

// Checks the outer shape, then builds the outfits in table order. The first fault ends the
// reading.
std::vector<Outfit> readTable(const Json& table) {
    if (!table.is_object() || !table.contains("outfits") || !table.at("outfits").is_array())
        throw TableError("needs an \"outfits\" list");
    Outfit defaults;
    // The defaults are optional; without them every outfit starts from the initial values in
    // Outfit.
    if (table.contains("defaults")) setMembers(defaults, table.at("defaults"), "defaults");
    std::vector<Outfit> all;
    std::set<int> folders;
    std::set<std::string> ids;
    for (const Json& members : table.at("outfits")) {
        // The number is taken before the outfit is added, so the first entry is "outfit 1". The id
        // is added as raw JSON, since it has not been checked yet and may be of any type.
        std::string where = "outfit " + std::to_string(all.size() + 1);
        if (members.is_object() && members.contains("id")) where += " " + members.at("id").dump();
        // The reference is used only within this pass, because the next emplace_back may move the
        // elements.
        Outfit& o = all.emplace_back(defaults);
        setMembers(o, members, where);
        // This runs after the merge, so a folder or id in the defaults would satisfy it for every
        // outfit; the second outfit to rely on it would then fail as taken.
        if (o.folder == 0 || o.id.empty()) throw TableError(where + ": needs a folder and an id");
        // insert reports false in `second` when the value was already in the set, so checking and
        // recording are one step.
        if (!folders.insert(o.folder).second)
            throw TableError(where + ": folder " + std::to_string(o.folder) + " is taken");
        if (!ids.insert(o.id).second) throw TableError(where + ": the id is taken");
    }
    return all;
}

}  // namespace

// The directory comes from a macro, so the default path is fixed when the tool is compiled and
// does not follow the executable.
std::filesystem::path defaultOutfitTable() {
    return std::filesystem::path(DOTDUEL_TOOL_SOURCE_DIR) / "outfits.json";
}

// Nothing thrown as a std::exception leaves this function: faults of opening, reading, parsing and
// content all end in the one handler below, which puts the file name in front.
std::optional<std::vector<Outfit>> loadOutfits(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    try {
        if (!in) throw TableError("cannot be opened");
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string fault;
        const auto table = parseJson(text, fault);
        if (!table) throw TableError("is not JSON (" + fault + ")");
        return readTable(*table);
    } catch (const std::exception& e) {
        // A table error, or a read that failed (a folder given as the table).
        std::fprintf(stderr, "dotduel-chargen: %s: %s\n", file.c_str(), e.what());
        return std::nullopt;
    }
}

}  // namespace dd::chargen
