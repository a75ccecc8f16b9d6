/*
 * Converts text in both directions with the surrogateescape error handler, so bytes that are not
 * valid UTF-8 survive a trip through a Python str and back.
 */
#include "python/src/PyText.h"

#include <cstring>

namespace py = pybind11;

namespace orx::python {

TextArg TextArg::FromPython(py::handle value) {
  if (value.is_none()) return TextArg();
  if (py::isinstance<py::bytes>(value)) return TextArg(value.cast<std::string>());
  const py::str text =
      py::isinstance<py::str>(value) ? py::reinterpret_borrow<py::str>(value) : py::str(value);
  // The call returns a new reference, which reinterpret_steal takes over below; borrowing it there
  // would leak one object per conversion.
  PyObject* encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (encoded == nullptr) throw py::error_already_set();
  return TextArg(py::reinterpret_steal<py::bytes>(encoded).cast<std::string>());
}

py::object ToPython(const char* text) {
  if (text == nullptr) return py::none();
  PyObject* decoded =
      PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "surrogateescape");
  if (decoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(decoded);
}

}  // namespace orx::python
