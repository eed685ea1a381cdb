#pragma once

#include "CommandLine.h"
#include "generator/Host.h"

#include <string>

// The template documents of halvern-gen: the texts a run starts its files with,
// and --new-template and --dump-template, which turn a document into two text files
// and back.

// The two header texts of a run: from the template document named by --template,
// or the texts a new document starts with.
struct CHeaderTexts
{
    std::string m_strHeader;
    std::string m_strImplementation;
};

// False after telling on standard error why the document cannot be read.
bool LoadHeaderTexts(const CGenCommand& cmd, CHeaderTexts& texts);

// --new-template: writes a document holding the default texts or those of the text
// files of --header-text and --source-text, asking first (through host) when the
// document exists. Returns the exit status.
int WriteNewTemplate(const CGenCommand& cmd, CHost& host);

// --dump-template: writes the two texts of the document as header.txt and
// source.txt into the directory given, asking first (through host) for each that
// exists. Returns the exit status.
int DumpTemplate(const CGenCommand& cmd, CHost& host);
