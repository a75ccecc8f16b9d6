// Late binding for the automation classes: dispatch ids by member name and Invoke by id.
#ifndef ORXLOG_PYTHON_DISPATCH_H
#define ORXLOG_PYTHON_DISPATCH_H

#include <pybind11/pybind11.h>

#include <vector>

namespace orx::python {

enum class DispKind { Method, Property, WritableProperty };

struct DispMember {
  const char* name;
  int id;
  DispKind kind;
};

// Calls the member with that dispatch id on self: a method with the arguments; a property is read
// without arguments and, when writable, written with one. An unknown id raises KeyError, a wrong
// number of arguments for a property raises TypeError.
pybind11::object Invoke(pybind11::handle self, const std::vector<DispMember>& members, int dispId,
                        const pybind11::args& args);

// Gives the class the attribute DispIds (member name to dispatch id) and the method Invoke.
template <typename Class>
void AddDispatch(pybind11::class_<Class>& cls, const std::vector<DispMember>& members) {
  pybind11::dict ids;
  for (const DispMember& member : members) ids[member.name] = member.id;
  cls.attr("DispIds") = ids;
  cls.def(
      "Invoke",
      [members](pybind11::handle self, int dispId, const pybind11::args& args) {
        return Invoke(self, members, dispId, args);
      },
      pybind11::arg("dispid"),
      "Calls the member with the given dispatch id (see DispIds) with the given arguments.");
}

}  // namespace orx::python

#endif  // ORXLOG_PYTHON_DISPATCH_H
