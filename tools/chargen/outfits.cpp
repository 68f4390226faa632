#include "outfits.h"

namespace dd::chargen {

namespace {

std::vector<Outfit> build() {
    std::vector<Outfit> all;

    // Normal: a plain villager with a wooden bow.
    {
        Outfit o;
        o.folder = 1;
        o.id = "Normal";
        o.shirt = "#a9b8c6";
        o.shirtShade = "#8597a8";
        o.trim = "#7d8c9b";
        o.pants = "#7a6552";
        o.fletch = "#e9e4da";
        all.push_back(o);
    }
    // Rank 1: simple bright colours.
    {
        Outfit o;
        o.folder = 2;
        o.id = "SkinRank1_1";
        o.hair = "#f2c14e";
        o.shirt = "#4cc76a";
        o.shirtShade = "#35a553";
        o.trim = "#f7d154";
        o.belt = "#f2b233";
        o.pants = "#3b6fb0";
        o.boots = "#6b3f22";
        o.fletch = "#4cc76a";
        o.bowWood = "#c88a48";
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 3;
        o.id = "SkinRank1_2";
        o.hair = "#2e2a35";
        o.hairStyle = Hair::spiky;
        o.shirt = "#ff7b47";
        o.shirtShade = "#e25c2b";
        o.trim = "#ffd166";
        o.belt = "#3d3450";
        o.pants = "#3f3d5e";
        o.boots = "#2e2a3a";
        o.fletch = "#ff7b47";
        o.bowWood = "#8a5530";
        o.face = Face::determined;
        all.push_back(o);
    }
    // Rank 2: hats.
    {
        Outfit o;
        o.folder = 15;
        o.id = "SkinRank2_1";
        o.hair = "#a0522d";
        o.shirt = "#5cc45a";
        o.shirtShade = "#3e9e3f";
        o.trim = "#f0d27a";
        o.belt = "#6b3f22";
        o.pants = "#7b5a3a";
        o.hat = "#2f9a48";
        o.hatTrim = "#1f7434";
        o.accent = "#ff4d4d";
        o.headgear = Headgear::hunterCap;
        o.arms = Arms::bracers;
        o.bow = BowStyle::recurve;
        o.fletch = "#ff4d4d";
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 16;
        o.id = "SkinRank2_2";
        o.hair = "#3b2a20";
        o.shirt = "#4a90e2";
        o.shirtShade = "#3572c0";
        o.trim = "#f2c94c";
        o.vest = "#9a6a3e";
        o.torso = Torso::vest;
        o.pants = "#4a3b33";
        o.boots = "#6e4225";
        o.hat = "#a56b3c";
        o.hatTrim = "#3f2a1c";
        o.headgear = Headgear::rangerHat;
        o.arms = Arms::bracers;
        o.bow = BowStyle::recurve;
        o.bowWood = "#9c5f2e";
        o.fletch = "#4a90e2";
        o.face = Face::determined;
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 17;
        o.id = "SkinRank2_3";
        o.hair = "#1f1b26";
        o.hairStyle = Hair::long_;
        o.shirt = "#e0433f";
        o.shirtShade = "#b8302d";
        o.trim = "#ffd24a";
        o.torso = Torso::coat;
        o.belt = "#2b2340";
        o.pants = "#f1ead8";
        o.boots = "#2b2535";
        o.hat = "#2d2a3e";
        o.hatTrim = "#ffd24a";
        o.headgear = Headgear::tricorn;
        o.bow = BowStyle::recurve;
        o.bowWood = "#5b3a2a";
        o.bowTrim = "#ffd24a";
        o.fletch = "#e0433f";
        o.face = Face::determined;
        all.push_back(o);
    }
    // Rank 3: armour.
    {
        Outfit o;
        o.folder = 7;
        o.id = "SkinRank3_1";
        o.shirt = "#3b6fd8";
        o.shirtShade = "#2a55ad";
        o.trim = "#ffd24a";
        o.metal = "#cfd8e3";
        o.metalShade = "#8e9bb0";
        o.hat = "#cfd8e3";
        o.accent = "#3b6fd8";
        o.headgear = Headgear::knightHelm;
        o.torso = Torso::armour;
        o.arms = Arms::pauldrons;
        o.legs = Legs::greaves;
        o.pants = "#2a55ad";
        o.bow = BowStyle::recurve;
        o.bowWood = "#6d7b90";
        o.bowTrim = "#3b6fd8";
        o.arrowHead = "#cfd8e3";
        o.fletch = "#3b6fd8";
        o.face = Face::determined;
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 13;
        o.id = "SkinRank3_2";
        o.skin = "#e8b48a";
        o.hair = "#3a2418";
        o.shirt = "#d83b3b";
        o.shirtShade = "#ad2a2a";
        o.trim = "#ffdf7a";
        o.metal = "#e3a652";
        o.metalShade = "#b57a32";
        o.hat = "#e3a652";
        o.accent = "#e63b3b";
        o.headgear = Headgear::crestHelm;
        o.torso = Torso::armour;
        o.arms = Arms::bracers;
        o.legs = Legs::sandals;
        o.belt = "#8a4a22";
        o.boots = "#8a4a22";
        o.bow = BowStyle::recurve;
        o.bowWood = "#c8863c";
        o.bowTrim = "#8a4a22";
        o.arrowHead = "#e3a652";
        o.fletch = "#e63b3b";
        o.face = Face::determined;
        all.push_back(o);
    }
    // Rank 4: capes and hoods.
    {
        Outfit o;
        o.folder = 5;
        o.id = "SkinRank4_1";
        o.hair = "#5a3a22";
        o.shirt = "#3f8f5a";
        o.shirtShade = "#2e6e44";
        o.trim = "#c9a86a";
        o.vest = "#7a5233";
        o.torso = Torso::vest;
        o.pants = "#4d3b2c";
        o.boots = "#3d2a1c";
        o.hat = "#2f7a45";
        o.hatTrim = "#c9a86a";
        o.cape = "#2f7a45";
        o.capeInner = "#1f5a31";
        o.headgear = Headgear::hood;
        o.arms = Arms::bracers;
        o.bow = BowStyle::recurve;
        o.bowWood = "#7a4a26";
        o.bowTrim = "#c9a86a";
        o.fletch = "#2f7a45";
        o.face = Face::determined;
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 6;
        o.id = "SkinRank4_2";
        o.hair = "#f3e3b5";
        o.shirt = "#3d63d6";
        o.shirtShade = "#2b4aa8";
        o.trim = "#e8eef7";
        o.pants = "#2b3450";
        o.boots = "#e8eef7";
        o.hat = "#eef2f8";
        o.hatTrim = "#ffd24a";
        o.cape = "#3d63d6";
        o.capeInner = "#ffd24a";
        o.metal = "#e8eef7";
        o.metalShade = "#aab6c8";
        o.headgear = Headgear::hood;
        o.torso = Torso::coat;
        o.arms = Arms::pauldrons;
        o.bow = BowStyle::golden;
        o.bowWood = "#e8eef7";
        o.bowTrim = "#3d63d6";
        o.accent = "#59c8ff";
        o.arrowHead = "#e8eef7";
        o.fletch = "#59c8ff";
        o.face = Face::determined;
        all.push_back(o);
    }
    // Rank 5: crowns and gold.
    {
        Outfit o;
        o.folder = 14;
        o.id = "SkinRank5_1";
        o.hair = "#8a4b2a";
        o.shirt = "#8a46d6";
        o.shirtShade = "#6b31b0";
        o.trim = "#ffd24a";
        o.torso = Torso::robe;
        o.ermine = true;
        o.pants = "#4b2a7a";
        o.boots = "#ffd24a";
        o.hat = "#ffd24a";
        o.hatTrim = "#e0a423";
        o.accent = "#ff3b5c";
        o.cape = "#e0343f";
        o.capeInner = "#ffd24a";
        o.headgear = Headgear::crown;
        o.arms = Arms::puffed;
        o.bow = BowStyle::golden;
        o.bowWood = "#ffd24a";
        o.bowTrim = "#8a46d6";
        o.arrowHead = "#ffd24a";
        o.fletch = "#8a46d6";
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 11;
        o.id = "SkinRank5_2";
        o.hair = "#fff1c1";
        o.hairStyle = Hair::long_;
        o.shirt = "#ffffff";
        o.shirtShade = "#e3e8f2";
        o.trim = "#ffd24a";
        o.metal = "#ffd24a";
        o.metalShade = "#e09a1f";
        o.torso = Torso::armour;
        o.arms = Arms::pauldrons;
        o.legs = Legs::greaves;
        o.pants = "#c0283a";
        o.hat = "#ffd24a";
        o.hatTrim = "#e09a1f";
        o.accent = "#2ee6c9";
        o.cape = "#c0283a";
        o.capeInner = "#ffd24a";
        o.ermine = true;
        o.headgear = Headgear::grandCrown;
        o.bow = BowStyle::golden;
        o.bowWood = "#ffd24a";
        o.bowTrim = "#c0283a";
        o.string = "#fff6c8";
        o.shaft = "#ffd24a";
        o.arrowHead = "#2ee6c9";
        o.fletch = "#ffd24a";
        o.sparkle = true;
        o.face = Face::determined;
        all.push_back(o);
    }

    // Enemies: angry faces and darker kit.
    {
        Outfit o;
        o.folder = 4;
        o.id = "SkinEnemy_1";  // orc
        o.skin = "#7cc04a";
        o.hair = "#2d2a24";
        o.hairStyle = Hair::topknot;
        o.shirt = "#8a6a4a";
        o.shirtShade = "#6e5238";
        o.vest = "#5b4030";
        o.torso = Torso::vest;
        o.trim = "#c9b27a";
        o.belt = "#3b2a20";
        o.pants = "#4a4038";
        o.boots = "#3b2a20";
        o.arms = Arms::bracers;
        o.legs = Legs::fur;
        o.bowWood = "#6b4a2a";
        o.bowTrim = "#c9b27a";
        o.shaft = "#8a6a4a";
        o.fletch = "#3b3b3b";
        o.face = Face::orc;
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 8;
        o.id = "SkinEnemy_2";  // skeleton
        o.skin = "#f1ead2";
        o.hairStyle = Hair::none;
        o.shirt = "#f1ead2";
        o.shirtShade = "#cfc6a8";
        o.trim = "#6a5f78";
        o.torso = Torso::ribs;
        o.arms = Arms::bones;
        o.legs = Legs::bones;
        o.boots = "#f1ead2";
        o.bow = BowStyle::bone;
        o.bowWood = "#e8dfc2";
        o.bowTrim = "#a89f86";
        o.string = "#c7d1e0";
        o.shaft = "#d8cfb2";
        o.arrowHead = "#6a5f78";
        o.fletch = "#8a8fa0";
        o.face = Face::skull;
        o.glowEyes = true;
        o.accent = "#7dffb0";
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 9;
        o.id = "SkinEnemy_3";  // goblin bandit
        o.skin = "#a6c45e";
        o.hairStyle = Hair::none;
        o.shirt = "#4a4458";
        o.shirtShade = "#37324a";
        o.trim = "#d9443a";
        o.belt = "#2a2434";
        o.pants = "#3a3446";
        o.boots = "#2a2434";
        o.hat = "#3a3446";
        o.hatTrim = "#d9443a";
        o.accent = "#d9443a";
        o.headgear = Headgear::hood;
        o.cape = "#3a3446";
        o.capeInner = "#d9443a";
        o.arms = Arms::bracers;
        o.bow = BowStyle::spiked;
        o.bowWood = "#3a3446";
        o.bowTrim = "#d9443a";
        o.fletch = "#d9443a";
        o.face = Face::goblin;
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 10;
        o.id = "SkinEnemy_4";  // dark knight
        o.shirt = "#a3222e";
        o.shirtShade = "#7d1822";
        o.trim = "#ff4b4b";
        o.metal = "#4a4a5e";
        o.metalShade = "#2f2f3d";
        o.hat = "#4a4a5e";
        o.accent = "#ff3b3b";
        o.headgear = Headgear::hornHelm;
        o.torso = Torso::armour;
        o.arms = Arms::pauldrons;
        o.legs = Legs::greaves;
        o.pants = "#2f2f3d";
        o.cape = "#7d1822";
        o.capeInner = "#2f2f3d";
        o.bow = BowStyle::spiked;
        o.bowWood = "#2f2f3d";
        o.bowTrim = "#ff4b4b";
        o.shaft = "#3a3a48";
        o.arrowHead = "#ff4b4b";
        o.fletch = "#a3222e";
        o.face = Face::angry;
        o.glowEyes = true;
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 12;
        o.id = "SkinEnemy_5";  // demon
        o.skin = "#e0503f";
        o.hair = "#2a1a2e";
        o.hairStyle = Hair::none;
        o.shirt = "#3b2a52";
        o.shirtShade = "#2a1d3d";
        o.trim = "#ff9a3b";
        o.belt = "#1f1630";
        o.pants = "#2a1d3d";
        o.boots = "#1f1630";
        o.hat = "#f4e6c4";
        o.headgear = Headgear::horns;
        o.cape = "#1f1630";
        o.capeInner = "#8a1f3a";
        o.bow = BowStyle::spiked;
        o.bowWood = "#5b2a7a";
        o.bowTrim = "#ff9a3b";
        o.shaft = "#3b2a52";
        o.arrowHead = "#ff9a3b";
        o.fletch = "#8a1f3a";
        o.face = Face::angry;
        all.push_back(o);
    }
    {
        Outfit o;
        o.folder = 18;
        o.id = "SkinEnemy_6";  // barbarian
        o.skin = "#e9b083";
        o.hair = "#e07a2a";
        o.hairStyle = Hair::long_;
        o.beard = true;
        o.shirt = "#6a8fa8";
        o.shirtShade = "#4f7189";
        o.vest = "#8a5a34";
        o.torso = Torso::vest;
        o.trim = "#d9c49a";
        o.belt = "#3b2a20";
        o.pants = "#5a4636";
        o.boots = "#8a5a34";
        o.metal = "#9aa3ad";
        o.metalShade = "#6e7781";
        o.hat = "#9aa3ad";
        o.hatTrim = "#8a5a34";
        o.accent = "#f4e6c4";
        o.headgear = Headgear::vikingHelm;
        o.legs = Legs::fur;
        o.bowWood = "#8a5530";
        o.bowTrim = "#d9c49a";
        o.fletch = "#e07a2a";
        o.face = Face::angry;
        all.push_back(o);
    }
    return all;
}

}  // namespace

const std::vector<Outfit>& outfits() {
    static const std::vector<Outfit> all = build();
    return all;
}

}  // namespace dd::chargen
