#include "engine/store/BuiltinTemplates.h"

// A page of its own: the style and the script are inside the file (no external resource), so it
// reads offline and from an e-mail. Each message is one row of the log table; its level name
// (data-level) chooses the row's colour, and the parameters stand in a small table below the
// text. The script (run once the page is read) shows the filter box and the level switches,
// which stay hidden on a page read without it.
const std::string& BuiltinTemplateHTMLModern() {
  // Long paragraphs are literals joined on purpose, not lists missing a comma.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  static const std::string* const kTemplate = new std::string(JoinTemplateLines({
      "<!DOCTYPE html>",
      "<html lang=\"en\">",
      "<head>",
      "<meta charset=\"utf-8\">",
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
      "[$COMMENT$]",
      "Styled template for HTML log files. The lines in front of the comment marker start every",
      "file; from the comment marker up to the header marker is this description. The header",
      "(up to the begin marker) is written once per file, the lines between the begin and the",
      "end marker once per message, and the rest, the footer, always ends the file.",
      "Header and footer: $ComputerName$, $Application$, $LogChannel$, $CreateDate$,",
      "$CreateTime$, $CreateDateTime$, $LogfilePath$, $LogfileName$; the footer also",
      "$PreviousPage$ and $NextPage$. Message: $Level$, $Timestamp$, $Module$, $Case$, $Text$,",
      "$LevelName$ (INFO, WARNING, ERROR, ALARM or -), $PlainText$ (the text without its",
      "parameter block) and $Parameters$ (the parameters as a table).",
      "[$LOGFILEHEADER$]",
      "<title>$LogChannel$ - $Application$ - $CreateDateTime$</title>",
      "<style>",
      ":root{color-scheme:light dark;--bg:#fff;--fg:#1f2328;--dim:#656d76;--line:#d0d7de;"
      "--head:#f6f8fa}",
      "@media (prefers-color-scheme:dark){:root{--bg:#0d1117;--fg:#e6edf3;--dim:#8d96a0;"
      "--line:#30363d;--head:#161b22}}",
      "body{margin:0;background:var(--bg);color:var(--fg);"
      "font:14px/1.45 system-ui,-apple-system,\"Segoe UI\",Roboto,sans-serif}",
      // The hidden attribute (the controls before the script ran, filtered rows) wins over
      // every display rule below.
      "[hidden]{display:none!important}",
      "header,footer{padding:12px 16px}",
      "h1{font-size:18px;margin:0}",
      ".meta,footer{color:var(--dim);font-size:12px;margin:2px 0 0}",
      "footer{overflow-wrap:anywhere}",
      ".tools{display:flex;flex-wrap:wrap;gap:6px 14px;align-items:center;margin-top:10px}",
      ".tools input[type=search]{flex:1 1 220px;padding:5px 8px;border:1px solid var(--line);"
      "border-radius:6px;background:var(--bg);color:var(--fg)}",
      "table.log{border-collapse:collapse;width:100%}",
      "table.log>thead>tr>th,table.log>tbody>tr>td{padding:4px 10px;text-align:left;"
      "vertical-align:top;border-bottom:1px solid var(--line)}",
      "table.log>thead>tr>th{position:sticky;top:0;background:var(--head);z-index:1}",
      "td.level{font-family:ui-monospace,monospace;white-space:nowrap}",
      "td.time{white-space:nowrap;color:var(--dim)}",
      "td.text{white-space:pre-wrap;overflow-wrap:anywhere;min-width:16em}",
      "tr[data-level=INFO]>td.level{color:#1a7f37}",
      "tr[data-level=WARNING]{background:rgba(212,167,44,.14)}",
      "tr[data-level=WARNING]>td.level{color:#9a6700}",
      "tr[data-level=ERROR]{background:rgba(207,34,46,.12)}",
      "tr[data-level=ERROR]>td.level{color:#cf222e;font-weight:600}",
      "tr[data-level=ALARM]{background:rgba(207,34,46,.28)}",
      "tr[data-level=ALARM]>td.level{color:#a40e26;font-weight:700}",
      "table.params{border-collapse:collapse;margin-top:4px;font-size:12px;white-space:normal}",
      "table.params th,table.params td{border:1px solid var(--line);padding:1px 6px;"
      "text-align:left;font-weight:normal}",
      "table.params th{color:var(--dim)}",
      // A phone's screen: each message becomes a block, its level, time, module and case on a
      // line and the text below them, so nothing needs scrolling sideways.
      "@media (max-width:640px){table.log>thead{display:none}"
      "table.log>tbody>tr{display:block;padding:4px 0;border-bottom:1px solid var(--line)}"
      "table.log>tbody>tr>td{display:inline-block;padding:0 0 0 10px;border:0}"
      "table.log>tbody>tr>td.text{display:block;min-width:0;padding:2px 10px 0}}",
      "</style>",
      "<script>",
      "document.addEventListener(\"DOMContentLoaded\", function () {",
      "  var tools = document.getElementById(\"tools\");",
      "  var filter = document.getElementById(\"filter\");",
      "  var boxes = tools.querySelectorAll(\"input[type=checkbox]\");",
      "  function apply() {",
      "    var words = filter.value.toLowerCase(), shown = {};",
      "    boxes.forEach(function (box) { shown[box.value] = box.checked; });",
      "    document.querySelectorAll(\"table.log>tbody>tr\").forEach(function (row) {",
      "      row.hidden = shown[row.dataset.level] === false ||",
      "          row.textContent.toLowerCase().indexOf(words) < 0;",
      "    });",
      "  }",
      "  tools.addEventListener(\"input\", apply);",
      "  tools.hidden = false;",
      "});",
      "</script>",
      "</head>",
      "<body>",
      "<header>",
      "<h1>$LogChannel$</h1>",
      "<p class=\"meta\">$Application$ on $ComputerName$, file created $CreateDateTime$</p>",
      "<div class=\"tools\" id=\"tools\" hidden>",
      "<input type=\"search\" id=\"filter\" placeholder=\"Filter\" aria-label=\"Filter the "
      "messages\">",
      "<label><input type=\"checkbox\" value=\"INFO\" checked> Info</label>",
      "<label><input type=\"checkbox\" value=\"WARNING\" checked> Warning</label>",
      "<label><input type=\"checkbox\" value=\"ERROR\" checked> Error</label>",
      "<label><input type=\"checkbox\" value=\"ALARM\" checked> Alarm</label>",
      "</div>",
      "</header>",
      "<table class=\"log\">",
      "<thead><tr><th>Level</th><th>Time</th><th>Module</th><th>Case</th><th>Text</th></tr>"
      "</thead>",
      "<tbody>",
      "<!--[$LOGMSGBEGIN$]-->",
      "<tr data-level=\"$LevelName$\"><td class=\"level\">$Level$</td>"
      "<td class=\"time\">$Timestamp$</td><td>$Module$</td><td>$Case$</td>"
      "<td class=\"text\">$PlainText$$Parameters$</td></tr>",
      "<!--[$LOGMSGEND$]-->",
      "</tbody>",
      "</table>",
      "<footer><a href=\"$PreviousPage$\">&larr; previous file</a> &middot; "
      "<a href=\"$NextPage$\">next file &rarr;</a> &middot; $LogfilePath$/$LogfileName$</footer>",
      "</body>",
      "</html>",
  }));
  // NOLINTEND(bugprone-suspicious-missing-comma)
  return *kTemplate;
}
