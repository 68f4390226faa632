#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json.h"
#include "platform/resources/sprite.h"

namespace dd {

class SpriteRenderer;

// Each enumeration is written once as a list so its members and their name texts cannot drift apart:
// the names are clip names and analytics event names, read by other programs.
// clang-format off
#define DD_KEY_MUSIC(X) X(BGMenu) X(InGame)
#define DD_KEY_SOUND(X) \
    X(ArrowShoot) X(BoomSmall) X(Button) X(Coin) X(CoinFly) X(Collect) X(EnemyDead) X(HeadShot) \
    X(HeroDead) X(Hit) X(Receive) X(RollingClaim) X(RollingDot) X(Win) X(Lost)
#define DD_ANIMATION_KEY(X) X(Idle) X(Shoot) X(Die) X(Win) X(Hit)
#define DD_EVENT_ANIMATION_KEY(X) X(eventCall)
#define DD_EVENT_KEY(X) \
    X(A1_DoneTutorial) X(A1_OpenGame_01) X(A1_OpenGame_02) X(A1_OpenGame_03) X(A1_OpenGame_05) \
    X(A1_OpenGame_07) X(A1_OpenGame_10) X(A1_OpenGame_Max) \
    X(A2_WatchX3Win) X(A2_WatchX3Lost) X(A2_WatchRewardWin) X(A2_WatchRewardLost) X(A2_WatchReward) \
    X(A2_WatchRewardDamage) \
    X(A3_RollOutffit) X(A3_WatchRubyInOutfits) \
    X(A4_CountPlayDone) X(A4_PlayWin) X(A4_PlayLose) \
    X(A5_Play02LvOneSession) X(A5_Play03LvOneSession) X(A5_Play05LvOneSession) X(A5_Play07LvOneSession) \
    X(A5_Play10LvOneSession) X(A5_Play15LvOneSession) X(A5_Play20LvOneSession) X(A5_Play30LvOneSession) \
    X(A6_EarnDaily_1) X(A6_EarnDaily_2) X(A6_EarnDaily_3) X(A6_EarnDaily_4) X(A6_EarnDaily_5) \
    X(A6_EarnDaily_6) X(A6_EarnDaily_7) \
    X(B_PlayWinLv_) X(B_PlayWinLv_020) X(B_PlayWinLv_025) X(B_PlayWinLv_030) X(B_PlayWinLv_035) \
    X(B_PlayWinLv_040) X(B_PlayWinLv_045) X(B_PlayWinLv_050) X(B_PlayLoseLv_) \
    X(B1_WinPhase1) X(B1_WinPhase2) X(B1_WinPhase3) X(B1_WinPhase4) X(B1_WinPhase5) X(B1_WinPhase6) \
    X(B1_WinPhase7) \
    X(B1_LostPhase1) X(B1_LostPhase2) X(B1_LostPhase3) X(B1_LostPhase4) X(B1_LostPhase5) X(B1_LostPhase6) \
    X(B1_LostPhase7) \
    X(C1_OpenLinkGame) X(C1_OpenRateGame) \
    X(D1_ShowInterAdnetone) X(D1_ShowInterAdnettwo) \
    X(A2_WatchRewardHint) /* after the others, so that their numbers stay */
// clang-format on

#define DD_ENUM_MEMBER(name) name,
#define DD_ENUM_NAME(name) #name,

// The fixed tables and names the game is tuned by, and the stateless helpers around them.
class StaticVar {
public:
    StaticVar() = delete;

    static constexpr std::string_view versionDate = "17062021";
    static constexpr int LevelMax = 152;
    static constexpr int maxTutorialStep = 11;
    static constexpr int tutorialEntries = 62;
    // 62 "0" entries joined by ",": the progress record of a tutorial not yet begun.
    static const std::string turtorialKey;

    static constexpr std::array<int, 1> costRoll{300};
    static constexpr std::array<int, 1> costRollStep{200};
    static constexpr std::array<int, 1> earnWatchVideo{150};

    // clang-format off
    static constexpr std::array<std::string_view, 16> keySaveGame{
        "Gold", "LevelCampaign", "Sound", "Music", "Vibration", "Turtorial", "IsDoneTurtorial",
        "CharacterSkinChoose", "CharacterSkinUnlock", "CountRollSkin", "ProcessGiftAccumulation",
        "ProcessKeyGift", "AnalyticsData", "OpenGameCount", "DateEarnDaily", "CountEarnDaily"};
    // clang-format on

    // Player outfits, indexed alike.
    static constexpr std::array<std::string_view, 12> SkinId{
        "Normal",      "SkinRank1_1", "SkinRank1_2", "SkinRank2_1", "SkinRank2_2", "SkinRank2_3",
        "SkinRank3_1", "SkinRank3_2", "SkinRank4_1", "SkinRank4_2", "SkinRank5_1", "SkinRank5_2"};
    static constexpr std::array<int, 12> SkinFolder{1, 2, 3, 15, 16, 17, 7, 13, 5, 6, 14, 11};
    static constexpr std::array<int, 12> SkinTalentRate{5, 5, 5, 15, 15, 15, 20, 20, 30, 30, 45, 60};
    static constexpr std::array<int, 12> SkinTalentBonus{1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3};
    static constexpr std::array<int, 12> rateSkin{0,    999999, 999999, 99999, 99999, 99999,
                                                  5000, 5000,   800,    800,   100,   1};

    static constexpr std::array<std::string_view, 6> SkinEnemyId{"SkinEnemy_1", "SkinEnemy_2", "SkinEnemy_3",
                                                                 "SkinEnemy_4", "SkinEnemy_5", "SkinEnemy_6"};
    static constexpr std::array<int, 6> SkinEnemyFolder{4, 8, 9, 10, 12, 18};

    enum class keyMusic : int { DD_KEY_MUSIC(DD_ENUM_MEMBER) };
    enum class keySound : int { DD_KEY_SOUND(DD_ENUM_MEMBER) };
    enum class animationKey : int { DD_ANIMATION_KEY(DD_ENUM_MEMBER) };
    enum class eventAnimationKey : int { DD_EVENT_ANIMATION_KEY(DD_ENUM_MEMBER) };
    enum class eventKey : int { DD_EVENT_KEY(DD_ENUM_MEMBER) };

    // Member name texts, indexed by the member's value.
    static constexpr auto keyMusicNames = std::to_array<std::string_view>({DD_KEY_MUSIC(DD_ENUM_NAME)});
    static constexpr auto keySoundNames = std::to_array<std::string_view>({DD_KEY_SOUND(DD_ENUM_NAME)});
    static constexpr auto animationKeyNames =
        std::to_array<std::string_view>({DD_ANIMATION_KEY(DD_ENUM_NAME)});
    static constexpr auto eventAnimationKeyNames =
        std::to_array<std::string_view>({DD_EVENT_ANIMATION_KEY(DD_ENUM_NAME)});
    static constexpr auto eventKeyNames = std::to_array<std::string_view>({DD_EVENT_KEY(DD_ENUM_NAME)});

    static constexpr std::string_view name(keyMusic k) { return keyMusicNames[static_cast<int>(k)]; }
    static constexpr std::string_view name(keySound k) { return keySoundNames[static_cast<int>(k)]; }
    static constexpr std::string_view name(animationKey k) { return animationKeyNames[static_cast<int>(k)]; }
    static constexpr std::string_view name(eventAnimationKey k) {
        return eventAnimationKeyNames[static_cast<int>(k)];
    }
    static constexpr std::string_view name(eventKey k) { return eventKeyNames[static_cast<int>(k)]; }

    // Price of the next outfit roll: 300, 500, 700, ... by rolls already bought.
    static int getCostRoll();
    // The stored "CountRollSkin", read within 0 and the count whose price still fits an int; a value
    // outside (a damaged save) is logged and clamped.
    static int rollCount();
    // Owned outfit ids in the order obtained.
    static std::vector<std::string> getBowSkinUnlock();
    // Indices in SkinId of the outfits not owned, in table order.
    static std::vector<int> lockedSkinIndices();
    // Resource folder number of an outfit as text; "0" for an unknown id.
    static std::string getIndexByIdSkin(std::string_view ID);
    static std::string getIndexByIdSkinEnemy(std::string_view ID);
    // Gives each renderer the outfit's sprite named like the renderer's object; a missing sprite keeps
    // the current one.
    static void changeSkin(const std::vector<SpriteRenderer*>& listSpriteRenderer, std::string_view ID,
                           bool isEnemy);
    // "Characters/<folder>/<nameSprite>"; nullptr when missing.
    static SpriteRef getSpriteById(std::string_view ID, std::string_view nameSprite, bool isEnemy);

    // Weighted choice: an index of `probabilityEnemy`, drawn from the Mode pool reduced modulo k; 0 when
    // the value lies past the last running sum (or the table is empty).
    static int randomNumber(std::span<const int> probabilityEnemy, int k);
    static int randomNumber(std::initializer_list<int> probabilityEnemy, int k) {
        return randomNumber(std::span<const int>(probabilityEnemy.begin(), probabilityEnemy.size()), k);
    }
    static int sumArray(std::span<const int> arr);
    static int sumArray(std::initializer_list<int> arr) {
        return sumArray(std::span<const int>(arr.begin(), arr.size()));
    }
    // Base gold of a match; the level does not change it.
    static int getCoinWinLost(bool isWin, int level);

    // Text resources by path without extension; nullopt (logged) when missing or, for JSON, malformed.
    static std::optional<std::string> loadText(std::string_view path);
    static std::optional<Json> loadTextData(std::string_view path);

    // Writes `data` to <folder>/<path>/<nameFile>, replacing the file. The folder is the resource source
    // folder when isResources (it must already exist), else the user data folder (created). Refuses
    // names that could leave the folder; logs and returns false on any failure.
    static bool SaveFileToDiskCombine(std::string_view data, std::string_view path, std::string_view nameFile,
                                      bool isResources);
};

static_assert(StaticVar::eventKeyNames.size() == 62);
static_assert(StaticVar::keySoundNames.size() == 15);

#undef DD_ENUM_MEMBER
#undef DD_ENUM_NAME
#undef DD_KEY_MUSIC
#undef DD_KEY_SOUND
#undef DD_ANIMATION_KEY
#undef DD_EVENT_ANIMATION_KEY
#undef DD_EVENT_KEY

}  // namespace dd
