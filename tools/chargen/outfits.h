#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "svg_part.h"

namespace dd::chargen {

enum class Face { friendly, determined, angry, skull, orc, goblin };
enum class Hair { none, short_, spiky, long_, topknot };
enum class Headgear {
    none,
    hunterCap,  // pointed cap with a feather
    rangerHat,  // wide brim
    tricorn,
    knightHelm,  // closed visor
    crestHelm,   // open face, plume along the top
    hood,
    crown,
    grandCrown,
    hornHelm,    // closed dark helm with horns
    horns,       // horns out of the head
    vikingHelm,  // iron cap, fur rim, horns
};
enum class Torso { tunic, vest, armour, robe, coat, ribs };
enum class Arms { sleeves, bracers, pauldrons, puffed, bones };
enum class Legs { boots, greaves, sandals, bones, fur };
enum class BowStyle { plain, recurve, golden, spiked, bone };

// One outfit's look, as the outfit table gives it. Colours are "#rrggbb"; "" leaves a feature out.
struct Outfit {
    int folder = 0;
    std::string id;

    Hex skin, hair;
    Hex shirt, shirtShade;
    Hex trim;  // belts, hems, edges
    Hex pants, boots, belt;
    Hex metal, metalShade;
    Hex cape, capeInner;  // a cape when set
    Hex hat, hatTrim;     // headgear colours
    Hex accent;           // feather, plume, gems
    Hex vest;             // vest over the tunic
    Hex bowWood, bowTrim, string;
    Hex shaft, arrowHead, fletch;

    Face face = Face::friendly;
    Hair hairStyle = Hair::short_;
    Headgear headgear = Headgear::none;
    Torso torso = Torso::tunic;
    Arms arms = Arms::sleeves;
    Legs legs = Legs::boots;
    BowStyle bow = BowStyle::plain;
    bool beard = false;
    bool ermine = false;   // white fur with black tails on robes and capes
    bool sparkle = false;  // glints on the gold
    bool glowEyes = false;
};

// The outfit table beside this file, where the build put it.
std::filesystem::path defaultOutfitTable();

// Reads an outfit table: {"defaults": {...}, "outfits": [{...}, ...]}. Each outfit starts from the
// defaults and sets its own members, named as in Outfit (enumerations by name, "short" and "long" for
// the hair); "note" is free text for the reader. Every folder and id must be given once.
// Gives nullopt, with the file and the fault on stderr, when the table cannot be used.
std::optional<std::vector<Outfit>> loadOutfits(const std::filesystem::path& file);

}  // namespace dd::chargen
