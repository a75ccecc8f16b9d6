#include "engine/store/BuiltinTemplates.h"

// The marker cells stand in table cells of their own, so the file is written in table mode: each
// message is one row of the message table. Log text is written as it was given, which on this
// platform means UTF-8.
const std::string& BuiltinTemplateHTML() {
  // Long paragraphs are literals joined on purpose, not lists missing a comma.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  static const std::string* const kTemplate = new std::string(JoinTemplateLines({
      "<html>",
      "<head>",
      "<meta http-equiv=\"Content-Language\" content=\"de\">",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
      "<title>Kelvo Logfile $CreateDateTime$</title>",
      "</head>",
      "<body>",
      "<p><font size=\"1\" color=\"#FF0000\">[$COMMENT$]</font></p>",
      "<p><b>Template for HTML log files.</b> The lines in front of the comment marker start every "
      "file; everything from the comment marker up to the line with the header marker is this "
      "description and never reaches a log file.</p>",
      "<table border=\"1\" width=\"847\" cellspacing=\"0\" cellpadding=\"2\">",
      "  <tr><td><b>Marker</b></td><td><b>Meaning</b></td></tr>",
      "  <tr><td>LOGFILEHEADER</td><td>starts the header, written once at the top of a "
      "file</td></tr>",
      "  <tr><td>LOGMSGBEGIN</td><td>ends the header; the lines after it are written per "
      "message</td></tr>",
      "  <tr><td>LOGMSGEND</td><td>ends the message part; the rest is the footer, which always "
      "ends the file and is rewritten after every message</td></tr>",
      "</table>",
      "<p>Each marker is its name between '[$' and '$]'; the whole line holding it is left out. "
      "When the begin and end markers stand in table cells of their own at the end of a table "
      "row, every message becomes one row of that table.</p>",
      "<table border=\"1\" width=\"847\" cellspacing=\"0\" cellpadding=\"2\">",
      "  <tr><td><b>Variable</b></td><td><b>Replaced with</b></td><td><b>Where</b></td></tr>",
      "  <tr><td>$ComputerName$</td><td>name of the computer</td><td>header, footer</td></tr>",
      "  <tr><td>$Application$</td><td>name of the application</td><td>header, footer</td></tr>",
      "  <tr><td>$LogChannel$</td><td>name of the log channel</td><td>header, footer</td></tr>",
      "  <tr><td>$CreateDate$, $CreateTime$, $CreateDateTime$</td><td>creation date and time of "
      "the file</td><td>header, footer</td></tr>",
      "  <tr><td>$LogfilePath$, $LogfileName$</td><td>directory and name of the "
      "file</td><td>header, footer</td></tr>",
      "  <tr><td>$PreviousPage$, $NextPage$</td><td>the files before and after this "
      "one</td><td>footer</td></tr>",
      "  <tr><td>$Level$, $Timestamp$, $Module$, $Case$, $Text$</td><td>level, time, module, "
      "case and text of a message, each replaced at its first place only</td><td>message</td></tr>",
      "</table>",
      "<p><font size=\"1\" color=\"#FF0000\">[$LOGFILEHEADER$]</font></p>",
      "<table border=\"0\" width=\"361\">",
      "  <tr>",
      "    <td width=\"100\">Computer:</td>",
      "    <td>$ComputerName$</td>",
      "  </tr>",
      "  <tr>",
      "    <td width=\"100\">Application:</td>",
      "    <td>$Application$</td>",
      "  </tr>",
      "  <tr>",
      "    <td width=\"100\">Logchannel:</td>",
      "    <td>$LogChannel$</td>",
      "  </tr>",
      "  <tr>",
      "    <td width=\"100\">Date:</td>",
      "    <td>$CreateDate$</td>",
      "  </tr>",
      "  <tr>",
      "    <td width=\"100\">Time:</td>",
      "    <td>$CreateTime$</td>",
      "  </tr>",
      "  <tr>",
      "    <td width=\"100\">DateTime:</td>",
      "    <td>$CreateDateTime$</td>",
      "  </tr>",
      "</table>",
      "<p>&nbsp;</p>",
      "<hr color=\"#1B98B6\">",
      "<table border=\"1\" width=\"847\" cellspacing=\"0\" cellpadding=\"2\">",
      "  <tr>",
      "    <td width=\"40\"><b>Level</b></td>",
      "    <td width=\"130\"><b>Time</b></td>",
      "    <td width=\"100\"><b>Module</b></td>",
      "    <td width=\"100\"><b>Case</b></td>",
      "    <td><b>Text</b></td>",
      "    <td>[$LOGMSGBEGIN$]</td>",
      "  </tr>",
      "  <tr>",
      "    <td>$Level$</td>",
      "    <td>$Timestamp$</td>",
      "    <td>$Module$</td>",
      "    <td>$Case$</td>",
      "    <td>$Text$</td>",
      "    <td>[$LOGMSGEND$]</td>",
      "  </tr>",
      "</table>",
      "<hr color=\"#1B98B6\">",
      "<p align=\"center\"><a href=\"$PreviousPage$\">&lt;&lt; Prev &lt;&lt;</a>&nbsp;&nbsp;"
      "<a href=\"$NextPage$\">&gt;&gt; Next &gt;&gt;</a></p>",
      "<p>File: $LogfilePath$/$LogfileName$</p>",
      "</body>",
      "</html>",
  }));
  // NOLINTEND(bugprone-suspicious-missing-comma)
  return *kTemplate;
}
