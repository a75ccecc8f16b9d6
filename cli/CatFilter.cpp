/*
 * Builds a filter tree from layers of factories, one layer per part of the request that is set:
 * nesting narrows, siblings are alternatives.
 */
#include "cli/CatFilter.h"

#include <functional>
#include <memory>

#include "viewer/core/CCFilterStore.h"

CCLogFilter* AddRequestFilter(CCFilterStore& set, const CatFilterRequest& request) {
  using Make = std::function<std::unique_ptr<CCLogFilter>()>;
  // Factories rather than filters, because an alternative is built anew for each leaf it goes
  // under. They refer into request, so they must run before this function returns.
  std::vector<std::vector<Make>> layers;
  if (request.namedFilter != nullptr) {
    layers.push_back({[&] { return std::make_unique<CCLogFilterReference>(request.namedFilter); }});
  }
  for (const auto& [names, isModule] :
       {std::pair(&request.modules, true), std::pair(&request.cases, false)}) {
    // An empty layer would leave no leaves below, and the parts after it would be dropped.
    if (names->empty()) continue;
    std::vector<Make>& layer = layers.emplace_back();
    for (const std::string& name : *names) {
      layer.push_back([&name, isModule = isModule]() -> std::unique_ptr<CCLogFilter> {
        if (isModule) return std::make_unique<CCLogFilterModule>(name, CCLogFilter::kUnknownIndex);
        return std::make_unique<CCLogFilterCase>(name, CCLogFilter::kUnknownIndex);
      });
    }
  }
  if (!request.grep.empty()) {
    layers.push_back({[&]() -> std::unique_ptr<CCLogFilter> {
      if (request.grepRegex) {
        return std::make_unique<CCLogFilterRegex>(request.grep, request.grepRegex);
      }
      return std::make_unique<CCLogFilterString>(request.grep);
    }});
  }
  // Nothing has been added to the set yet.
  if (layers.empty()) return nullptr;
  auto top = std::make_unique<CCLogFilter>(set.UniqueName("orxlogcat", " "));
  std::vector<CCLogFilter*> leaves{top.get()};
  for (const std::vector<Make>& layer : layers) {
    std::vector<CCLogFilter*> next;
    for (CCLogFilter* leaf : leaves) {
      // Two modules and three cases give 2 leaves, then 6, three under each module.
      for (const Make& make : layer) next.push_back(&leaf->AddSubfilter(make()));
    }
    leaves = std::move(next);
  }
  return &set.AddSubfilter(std::move(top));
}
