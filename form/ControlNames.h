#pragma once
// The names of the window's controls that the operations and the window's wiring use, as typed
// constants: `control::Mod_B` is the control the layout (app/WindowLayout.cpp) names "Mod_B". Each
// constant's text is its identifier, so a misspelt name does not compile; test_control_names checks that
// every constant names a control of the layout, and that the operations name no control by a literal.
// The parameter rows name their controls in the parameter table (ParamRow::controlName).
#include <array>
#include <string_view>

namespace k54 {

// A control's name, made by the constants below; it reads as its text wherever Form takes a name.
class ControlName {
public:
    explicit constexpr ControlName(std::string_view text) : text_(text) {}
    constexpr std::string_view text() const { return text_; }
    constexpr operator std::string_view() const { return text_; }

private:
    std::string_view text_;
};

// Every named control, one X(name) each.
// clang-format off
#define K54_CONTROL_NAMES(X) \
    X(Adr_E) \
    X(Bar_S) \
    X(Cfg_Load) \
    X(Cfg_Save) \
    X(ClearMemo) \
    X(Com_B) \
    X(Config) \
    X(ConnectCom) \
    X(DemoExit) \
    X(MeasureL) \
    X(Mgr_En) \
    X(Mgr_Id) \
    X(Mgr_Trend) \
    X(NameModeAll) \
    X(NameModeLim) \
    X(Panel_Rlin) \
    X(Panel_Tmp) \
    X(Panel_Tsp) \
    X(Psw_E) \
    X(Psw_Reset) \
    X(Psw_Write) \
    X(RealTime) \
    X(Source) \
    X(Spd_B) \
    X(TimerReal) \
    X(Timer_Mgr) \
    X(Timer_ReadMg) \
    X(TitulControl) \
    X(Units) \
    X(VerPC) \
    X(sMgr) \
    X(sUnt)
// clang-format on

namespace control {
#define K54_CONTROL_NAME_CONSTANT(name) inline constexpr ControlName name{#name};
K54_CONTROL_NAMES(K54_CONTROL_NAME_CONSTANT)
#undef K54_CONTROL_NAME_CONSTANT
}  // namespace control

#define K54_CONTROL_NAME_ENTRY(name) control::name,
inline constexpr std::array kControlNames{K54_CONTROL_NAMES(K54_CONTROL_NAME_ENTRY)};
#undef K54_CONTROL_NAME_ENTRY

}  // namespace k54
