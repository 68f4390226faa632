#pragma once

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

// One outfit's look. Colours are "#rrggbb"; "" leaves a feature out.
struct Outfit {
    int folder = 0;
    std::string id;

    Hex skin = "#f6c8a0";
    Hex hair = "#6b4226";
    Hex shirt, shirtShade;
    Hex trim;  // belts, hems, edges
    Hex pants = "#6a5a4a";
    Hex boots = "#5a3b25";
    Hex belt = "#7a4a2a";
    Hex metal = "#c3ccd8", metalShade = "#8d99aa";
    Hex cape, capeInner;  // a cape when set
    Hex hat, hatTrim;     // headgear colours
    Hex accent;           // feather, plume, gems
    Hex vest;             // vest over the tunic
    Hex bowWood = "#b5793d", bowTrim = "#6e4424", string = "#f3efe4";
    Hex shaft = "#c89a5b", arrowHead = "#8d99aa", fletch = "#ffffff";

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

// Every outfit folder of the game: the twelve hero outfits by rank, then the six enemies.
const std::vector<Outfit>& outfits();

}  // namespace dd::chargen
