#pragma once
// The rules every window keeps while an operation runs (app/WhileBusy.h), as the operator meets them:
// one suite, run on the in-memory window (tests/app/headless) and on the Qt window (tests/app/qt) with its
// own input, each rule on a fresh window beside a silent instrument at the described time limits.
#include <functional>
#include <string>
#include <vector>

#include "form/Form.h"
#include "serial/K54com.h"
#include "tests/app/WindowRules.h"
#include "tests/support/SimInstrument.h"

namespace k54::test {

// The operator on one window.
class BusyOperator {
public:
    virtual ~BusyOperator() = default;
    virtual const Form& form() const = 0;
    virtual cPort& port() = 0;
    // Picks the instrument's port, clicks the control and, once the operation it starts waits on the
    // line, does `during`; returns when the operation has ended (or the window has closed).
    virtual void clickAndDuring(const char* control, const std::function<void()>& during) = 0;
    virtual void click(const char* control) = 0;
    virtual void openList(const char* list) = 0;
    virtual void typeInto(const char* field, const char* keys) = 0;  // keys to a field not clicked first
    virtual void pressEnter(const char* field) = 0;
    virtual void pressEscape() = 0;
    virtual void closeBox() = 0;
    virtual bool closed() const = 0;
    virtual bool busy() const = 0;
};

using BusyOperatorFactory = std::function<std::unique_ptr<BusyOperator>(const SimInstrument& sim)>;

struct BusyRule {
    const char* name;
    std::function<void(BusyOperator& op, const SimInstrument& sim, Problems& problems)> check;
};

const std::vector<BusyRule>& busyRules();

// The instrument every rule runs beside: silent, on this port.
inline constexpr int kBusyRulePort = 7;
inline const std::vector<std::string> kBusyRuleSim{"--no-pacing", "--fault", "silent"};

}  // namespace k54::test
