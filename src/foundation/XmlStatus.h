#pragma once
// The status codes shared by the XML cursor (CXmlDocument, CXmlFile) and the configuration
// document (CAppConfig). Every operation that reports a status returns one of these.

enum EXmlStatus {
  XML_SUCCESS = 1,
  XML_CREATE_FAILED = -1000,      // creating the document failed
  XML_PARSE_FAILED = -1001,       // the file or text did not parse (or the file is missing)
  XML_NODE_LIST_FAILED = -1002,   // reading the length of a node list failed (CAppConfig)
  XML_NO_DOCUMENT = -1003,        // there is no document
  XML_NOTHING_TO_SCAN = -1004,    // an attribute's text held nothing to scan
  XML_SAVE_FAILED = -1005,        // saving the document failed
  XML_NO_CURRENT_ELEMENT = -1006, // there is no current element
  XML_CREATE_ELEMENT_FAILED = -1007,
  XML_APPEND_ELEMENT_FAILED = -1008,
  XML_ATTRIBUTE_MISSING = -1009, // the attribute is missing or reading it failed
  XML_NO_MATCH = -1010,          // the XPath (or element name) matched nothing; no current
                                 // element for GetTagName
  XML_NOT_AN_ELEMENT = -1011,    // the XPath matched a node that is not an element
};
