// Shift-JIS (code page 932) bytes, each with its reading beside it. Every
// literal is made of escapes only, so no letter after an escape can be taken
// for one more hex digit.
#include "kif/kif_text.h"

namespace kif_text {

const char* const kPieceNames[16] = {
    "\x95\xE0",          // 歩
    "\x8D\x81",          // 香
    "\x8C\x6A",          // 桂
    "\x8B\xE2",          // 銀
    "\x8B\xE0",          // 金
    "\x8A\x70",          // 角
    "\x94\xF2",          // 飛
    "\x8B\xCA",          // 玉
    "\x82\xC6",          // と
    "\x90\xAC\x8D\x81",  // 成香
    "\x90\xAC\x8C\x6A",  // 成桂
    "\x90\xAC\x8B\xE2",  // 成銀
    "\x81\x45",          // ・
    "\x94\x6E",          // 馬
    "\x97\xB3",          // 竜
    "\x81\x45",          // ・
};

const char* const kFileDigits[9] = {
    "\x82\x50",  // １
    "\x82\x51",  // ２
    "\x82\x52",  // ３
    "\x82\x53",  // ４
    "\x82\x54",  // ５
    "\x82\x55",  // ６
    "\x82\x56",  // ７
    "\x82\x57",  // ８
    "\x82\x58",  // ９
};

const char* const kRankNumerals[9] = {
    "\x88\xEA",  // 一
    "\x93\xF1",  // 二
    "\x8E\x4F",  // 三
    "\x8E\x6C",  // 四
    "\x8C\xDC",  // 五
    "\x98\x5A",  // 六
    "\x8E\xB5",  // 七
    "\x94\xAA",  // 八
    "\x8B\xE3",  // 九
};

const char* const kHandicapNames[12] = {
    "\x95\xBD\x8E\xE8",                  // 平手
    "\x8D\x81\x97\x8E\x82\xBF",          // 香落ち
    "\x89\x45\x8D\x81\x97\x8E\x82\xBF",  // 右香落ち
    "\x8A\x70\x97\x8E\x82\xBF",          // 角落ち
    "\x94\xF2\x8E\xD4\x97\x8E\x82\xBF",  // 飛車落ち
    "\x94\xF2\x8D\x81\x97\x8E\x82\xBF",  // 飛香落ち
    "\x93\xF1\x96\x87\x97\x8E\x82\xBF",  // 二枚落ち
    "\x8E\x6C\x96\x87\x97\x8E\x82\xBF",  // 四枚落ち
    "\x98\x5A\x96\x87\x97\x8E\x82\xBF",  // 六枚落ち
    "\x94\xAA\x96\x87\x97\x8E\x82\xBF",  // 八枚落ち
    "\x8F\x5C\x96\x87\x97\x8E\x82\xBF",  // 十枚落ち
    "\x97\x87\x8B\xCA",                  // 裸玉
};

const char kSenteMark[] = "\x81\xA3";      // ▲
const char kGoteMark[] = "\x81\xA2";       // △
const char kSame[] = "\x93\xAF";           // 同
const char kFullWidthSpace[] = "\x81\x40"; // (full-width space)
const char kPromote[] = "\x90\xAC";        // 成
const char kNoPromote[] = "\x95\x73\x90\xAC";  // 不成
const char kDrop[] = "\x91\xC5";           // 打
const char kRight[] = "\x89\x45";          // 右
const char kLeft[] = "\x8D\xB6";           // 左
const char kStraight[] = "\x92\xBC";       // 直
const char kUp[] = "\x8F\xE3";             // 上
const char kSideways[] = "\x8A\xF1";       // 寄
const char kDown[] = "\x88\xF8";           // 引

const char kIllegalLoss[] = "\x94\xBD\x91\xA5\x95\x89\x82\xAF";  // 反則負け
const char kImpasse[] = "\x8E\x9D\x8F\xAB\x8A\xFB";              // 持将棋
const char kResign[] = "\x93\x8A\x97\xB9";                       // 投了
const char kInterrupted[] = "\x92\x86\x92\x66";                  // 中断

const char kHeaderHandicap[] = "\x8E\xE8\x8D\x87\x8A\x84\x81\x46";  // 手合割：
const char kHeaderSente[] = "\x90\xE6\x8E\xE8\x81\x46";             // 先手：
const char kHeaderGote[] = "\x8C\xE3\x8E\xE8\x81\x46";              // 後手：
const char kHeaderMoveNumber[] = "\x8E\xE8\x90\x94";                // 手数
const char kHeaderMove[] = "\x8E\x77\x8E\xE8";                      // 指手
const char kHeaderTime[] = "\x8F\xC1\x94\xEF\x8E\x9E\x8A\xD4";      // 消費時間

}  // namespace kif_text
