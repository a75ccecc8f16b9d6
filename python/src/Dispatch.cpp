/*
 * Turns a numeric dispatch id into a Python attribute access by name, so defaults and conversions
 * of the bound members apply as in a direct call.
 */
#include "python/src/Dispatch.h"

#include <string>

namespace py = pybind11;

namespace orx::python {

namespace {

// The result points into members, which must outlive its use.
const DispMember& FindMember(const std::vector<DispMember>& members, int dispId) {
  for (const DispMember& member : members) {
    if (member.id == dispId) return member;
  }
  throw py::key_error("unknown dispatch id " + std::to_string(dispId));
}

}  // namespace

py::object Invoke(py::handle self, const std::vector<DispMember>& members, int dispId,
                  const py::args& args) {
  const DispMember& member = FindMember(members, dispId);
  if (member.kind == DispKind::Method) return self.attr(member.name)(*args);
  // For OrxLogMsg, id 8 alone reads LogLevel, id 8 with one value sets it, and id 3 with a value
  // raises TypeError.
  if (args.empty()) return self.attr(member.name);
  if (member.kind == DispKind::WritableProperty && args.size() == 1) {
    self.attr(member.name) = args[0];
    return py::none();
  }
  throw py::type_error(
      std::string("property ") + member.name +
      (member.kind == DispKind::WritableProperty ? " takes at most one value" : " is read-only"));
}

}  // namespace orx::python
