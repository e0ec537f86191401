// The demo's rules section: two rules saved, loaded back and matched.
#pragma once

#include <functional>
#include <string>

#include "TolvoEmailComponent.h"

void show_rules(ITEC* tec, const std::function<void(const std::wstring&)>& print);
