#pragma once
// The data files that more than one part of the game opens, each named once,
// so that a renamed or moved file is changed in one place. Files that only
// one part opens keep their names beside their use.

namespace AssetPaths {

inline constexpr wchar_t kWindowTexture[] = L".\\data\\graphics\\window.tga";
inline constexpr wchar_t kButtonTexture[] = L".\\data\\graphics\\gui.tga";
inline constexpr wchar_t kCommonTexture[] = L".\\data\\graphics\\stage_common.tga";
inline constexpr wchar_t kStageModel[] = L".\\data\\graphics\\xfiles\\stage.x";
inline constexpr char kClickSound[] = ".\\data\\sounds\\click.wav";

// The pieces, tumbling on the title and standing on the board.
inline constexpr wchar_t kPawnModel[] = L".\\data\\graphics\\xfiles\\koma_fu.x";
inline constexpr wchar_t kLanceModel[] = L".\\data\\graphics\\xfiles\\koma_kyou.x";
inline constexpr wchar_t kKnightModel[] = L".\\data\\graphics\\xfiles\\koma_keima.x";
inline constexpr wchar_t kSilverModel[] = L".\\data\\graphics\\xfiles\\koma_gin.x";
inline constexpr wchar_t kGoldModel[] = L".\\data\\graphics\\xfiles\\koma_kin.x";
inline constexpr wchar_t kBishopModel[] = L".\\data\\graphics\\xfiles\\koma_kaku.x";
inline constexpr wchar_t kRookModel[] = L".\\data\\graphics\\xfiles\\koma_hisya.x";
inline constexpr wchar_t kKingModel[] = L".\\data\\graphics\\xfiles\\koma_ou.x";
inline constexpr wchar_t kJewelKingModel[] = L".\\data\\graphics\\xfiles\\koma_gyoku.x";

}  // namespace AssetPaths
