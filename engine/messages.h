// Keys and built-in Russian texts of the messages the engine shows; the shell
// replaces them from the language file.
#pragma once

#include <string_view>

namespace brikolo::msg {

struct TText {
    std::string_view Key;
    std::string_view Builtin;
};

inline constexpr TText UseMixFunction{
    "UseMixFunction",
    "После использования этой функции с Вашего счета снимется ### очков. Вы согласны "
    "использовать эту функцию?"};
inline constexpr TText MovesMoreNo{"MovesMoreNo", "На игровом поле ходов больше нет."};
inline constexpr TText MovesMoreNo_BombYes{
    "MovesMoreNo_BombYes",
    "Вы можете закончить игру, попытаться перемешать кубики или использовать имеющиеся у Вас в "
    "наличии бомбы."};
inline constexpr TText MovesMoreNo_BombNo{
    "MovesMoreNo_BombNo", "Вы можете закончить игру или попытаться перемешать кубики."};
inline constexpr TText BesideYouAlreadyItIsEnoughBombs{"BesideYouAlreadyItIsEnoughBombs",
                                                       "У вас уже достаточно бомб."};
inline constexpr TText BesideYouItIsNotEnoughSpectacles{"BesideYouItIsNotEnoughSpectacles",
                                                        "У Вас недостаточно очков."};
inline constexpr TText BonusBomb{"BonusBomb", "+ Бомба"};
inline constexpr TText BonusScore{"BonusScore", "Бонус +"};
inline constexpr TText ErrorWritingTheFile{"ErrorWritingTheFile", "Ошибка записи файла ###."};
inline constexpr TText ErrorOpeningTheFile{"ErrorOpeningTheFile", "Ошибка открытия файла ###."};
inline constexpr TText InvalidHeaderFile{"InvalidHeaderFile", "Неверный заголовок файла ###."};
inline constexpr TText InvalidStructureFile{"InvalidStructureFile",
                                            "Структура файла ### нарушена."};

}  // namespace brikolo::msg

namespace brikolo {

// Every occurrence of the pattern, from left to right, replaced by the value.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view value);

}  // namespace brikolo
