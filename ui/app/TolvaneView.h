#pragma once

#include "RunModel.h"
#include "framework/core/FormView.h"
#include "generator/model/ClassSpec.h"

#include <memory>

class CTextPages;
class CTolvaneDoc;
class CTolvaneFileInfo;

// The form in every document window: the two header templates in multi-line edit
// boxes, "C&reate Class" and "&Defaults". The view keeps the class options of the
// last successful Create Class run from this window, so that the next run starts
// with them, and that run's More options, so that the Preview shows the files the
// run wrote. Each edit and command writes the run into the main window's run model
// while this is the active view and no dialog edits the run.
class CTolvaneView : public CFormView
{
    Q_OBJECT

public:
    CTolvaneView();
    ~CTolvaneView() override;

    CTolvaneDoc* GetDocument() const;
    const CClassSpec& ClassSpec() const { return m_classSpec; }

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;
    // The document's texts into the edit boxes (a new view, recovered texts), and the
    // run with them into the run model.
    void OnInitialUpdate() override;

    // The run this view stands for now: the edit boxes' texts as typed (read without
    // a word to the user; the document keeps its texts) with the class and More
    // options of the last run from here (the defaults before the first). False with
    // strRefusal set when a box holds what cannot be taken.
    bool PeekRun(CRunInputs& inputs, QString& strRefusal);

    // "C&reate Class": the edit boxes into the document, then the Create Class dialog
    // with a copy of the class options, taken back only when it ends with OK.
    void OnNewClass();
    // "&Defaults": the default texts into the document and the edit boxes; marks the
    // document modified.
    void OnDefaults();
    // The user changed an edit box.
    void OnChangeHeader();

protected:
    void DoDataExchange(CDataExchange& dx) override;
    // Printing: the document's title, then "H-file Header:" and the header text,
    // then "CPP-file Header:" and the implementation text, as the edit boxes show
    // them, in a fixed-pitch font with the page number at the foot of each page.
    int CountPages(QPrinter& printer, QSize drawSize) override;
    void OnBeginPrinting(QPainter& painter, QPrinter& printer, CPrintInfo& info) override;
    void OnPrint(QPainter& painter, CPrintInfo& info) override;
    void OnEndPrinting(QPainter& painter, CPrintInfo& info) override;

private:
    // The active view's run into the main window's run model.
    void FeedRunModel();
    // The printed pages of the texts as the edit boxes show them.
    std::unique_ptr<CTextPages> MakePages(QPrinter& printer, QSize drawSize);

    CTolvaneFileInfo* m_pFileInfo = nullptr;
    std::unique_ptr<CTextPages> m_pPages;
    CClassSpec m_classSpec;
    // The More options of the last run from here, which the Preview shows with the
    // class options (a new Create Class starts them at their defaults).
    CMoreOptions m_moreOptions;
};
