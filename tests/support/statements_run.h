#pragma once

#include <functional>
#include <string>
#include <vector>

class SimpleDatabaseService;

// The statements the store's connection of the calling thread runs while fn
// runs, as written.
std::vector<std::string> statementsRunBy(SimpleDatabaseService& store, const std::function<void()>& fn);
