#pragma once

#include "report/Template.h"

#include <QByteArray>
#include <QString>

// The template file (*.frf): UTF-8 XML that a person can read and compare.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <report format="helan-report" version="1">
//     <page paper="11" orientation="landscape" width="2100" height="1480"
//           left="100" top="100" right="100" bottom="100"/>
//     <band kind="title" height="200" keepTogether="true">
//       <text name="Text1" x="0" y="0" width="1900" height="80" font="黑体" size="16"
//             bold="true" italic="false" align="center" valign="middle" wrap="false"
//             frame="left top right bottom" lineWidth="2" fill="#e0e0e0">出租、归还单</text>
//       <line name="Line1" x="0" y="190" width="1900" height="0" lineWidth="3"/>
//       <rect name="Rect1" x="0" y="0" width="500" height="100" lineWidth="2" fill=""/>
//       <picture name="Picture1" x="0" y="0" width="300" height="300" file="logo.png" field=""/>
//     </band>
//     <band kind="groupHeader" height="60" field="LB"> ... </band>
//   </report>
//
// Band kinds: title, pageHeader, columnHeader, groupHeader, data, groupFooter, summary,
// pageFooter. Lengths are whole tenths of a millimetre; the font size is in points.
namespace report {

inline constexpr char kTemplateFormat[] = "helan-report";
inline constexpr int kTemplateVersion = 1;

// Reads a template file. Throws PrintError with a Chinese message naming the file (and
// the line, for XML errors) when the file is missing, unreadable, of another format or
// version, or malformed; nothing is half-loaded.
Template readTemplate(const QString& path);
// The same for the file's contents; fileName names the file in messages.
Template parseTemplate(const QByteArray& xml, const QString& fileName);

// Writes a template file through a temporary file and a rename, so a failed write
// leaves the old file whole. Throws PrintError naming the file.
void writeTemplate(const Template& report, const QString& path);
QByteArray templateXml(const Template& report);

} // namespace report
