/*
 * Keeps the inputs of the current run, the look at its base class and the ticks made for each
 * base, and emits changed when an answer may differ. Ticks are stored by base name, so they
 * survive a switch to another base and back. The look follows the inputs only when FollowBase is
 * called, so the two can name different bases for a while, and the queries for overrides and facts
 * compare the names first.
 */
#include "RunModel.h"

#include "document/StyleFile.h"
#include "document/StyleTexts.h"
#include "generator/Generator.h"
#include "generator/Host.h"
#include "support/CodePage1252.h"

#include <QWidget>

#include <ctime>

CRunModel::CRunModel(QObject* pParent) : QObject(pParent)
{
    connect(&m_look, &CBaseVirtualsLook::Changed, this, &CRunModel::changed);
}

CRunModel::~CRunModel() = default;

void CRunModel::SetRun(const CRunInputs& inputs)
{
    // Compared before the assignment, so that setting the same run twice emits nothing.
    bool bChanged = !m_bHasRun || !(inputs == m_inputs);
    m_inputs = inputs;
    m_bHasRun = true;
    m_strNote.clear();
    // The overrides the document window's last run wrote are the choices for its base
    // until the list of overrides has shown that base.
    if (const std::string strBase = Base();
        inputs.m_bRunOverrides && !strBase.empty() && !m_choices.contains(strBase))
    {
        CBaseChoices& choices = m_choices[strBase];
        for (const CVirtualFunction& function : inputs.m_more.m_overrides)
            choices.m_ticks[function.Key()] = true;
        // Without this, a pure function that the run left out would come back ticked.
        choices.m_bOthersOff = true;
        bChanged = true;
    }
    if (bChanged)
        emit changed();
}

void CRunModel::SetNoRun(const QString& strNote)
{
    if (!m_bHasRun && strNote == m_strNote)
        return;
    // The inputs stay as they were, so Base and the other queries still answer from the last run.
    m_bHasRun = false;
    m_strNote = strNote;
    emit changed();
}

void CRunModel::SetEditor(QWidget* pEditor)
{
    m_pEditor = pEditor;
}

void CRunModel::Recheck()
{
    // Emitted without a comparison, because a changed file on disk leaves the inputs equal.
    emit changed();
}

bool CRunModel::LookUpRunStyle(CStyleInEffect& style, CStyleFault& fault) const
{
    return LookUpStyle(m_inputs.m_spec.m_strFileName, style, fault);
}

bool CRunModel::ChooseTexts(const CStyleInEffect& style, CStyleTexts& texts,
                            CStyleFault& fault) const
{
    return ChooseRunTexts(style, m_inputs.m_bUntouchedNew, m_inputs.m_strHTemplate,
                          m_inputs.m_strCppTemplate, texts, fault);
}

std::string CRunModel::HeaderPath(const COutputStyle& style) const
{
    // The run's own checks say what is wrong when it is made; this look says nothing.
    class CSilentHost : public CHost
    {
    public:
        void ShowMessage(const std::string&) override {}
        bool AskYesNo(const std::string&) override { return false; }
        std::time_t Now() override { return std::time(nullptr); }
    } silent;
    // A copy, so that preparing the files cannot alter the stored inputs.
    CClassSpec spec = m_inputs.m_spec;
    CClassFiles files;
    return PrepareClassFiles(spec, silent, files, style) ? files.m_strHeaderPath : std::string();
}

void CRunModel::FollowBase(const std::string& strHeaderPath, const COutputStyle& style)
{
    m_look.Follow(Base(), strHeaderPath, style);
}

bool CRunModel::AreOverridesSettled()
{
    m_look.LookNow();
    return !m_look.IsBusy();
}

std::string CRunModel::Base() const
{
    // The look and the keys of m_choices use UTF-8 too, so names must be converted before they are
    // compared.
    return Cp1252ToUtf8(m_inputs.m_spec.m_strBaseClassName);
}

const CRunModel::CBaseChoices* CRunModel::ChoicesOfList() const
{
    const auto it = m_choices.find(m_look.Base());
    return it == m_choices.end() ? nullptr : &it->second;
}

bool CRunModel::IsTicked(const CBaseChoices* pChoices, const CVirtualFunction& function) const
{
    if (!pChoices)
        return function.m_bPure;
    const auto it = pChoices->m_ticks.find(function.Key());
    // A stored tick wins over the default. With f ticked by a run and m_bOthersOff set, a pure g
    // without an entry gives false; with the flag clear it gives true.
    return it != pChoices->m_ticks.end() ? it->second : function.m_bPure && !pChoices->m_bOthersOff;
}

bool CRunModel::IsTicked(std::size_t nFunction) const
{
    const std::vector<CVirtualFunction>& functions = m_look.Functions();
    return nFunction < functions.size() && IsTicked(ChoicesOfList(), functions[nFunction]);
}

void CRunModel::SetTicked(std::size_t nFunction, bool bTicked)
{
    const std::vector<CVirtualFunction>& functions = m_look.Functions();
    if (nFunction >= functions.size() || m_look.Base().empty())
        return;
    const bool bHadChoices = ChoicesOfList() != nullptr;
    const bool bWas = IsTicked(nFunction);
    m_choices[m_look.Base()].m_ticks[functions[nFunction].Key()] = bTicked;
    // The first entry for a base counts even when the tick stays the same: until then
    // ChosenOverrides returned nothing, and now it returns the ticked functions.
    if (!bHadChoices || bWas != bTicked)
        emit changed();
}

void CRunModel::ShowTicks()
{
    if (m_look.Base().empty() || m_look.Functions().empty() || m_choices.contains(m_look.Base()))
        return;
    // The empty entry is enough: IsTicked then falls back to the pure functions, and
    // ChosenOverrides begins to return them.
    m_choices[m_look.Base()];
    emit changed();
}

std::vector<CVirtualFunction> CRunModel::ChosenOverrides() const
{
    std::vector<CVirtualFunction> chosen;
    const CBaseChoices* pChoices = ChoicesOfList();
    // With no entry the result is empty, although IsTicked reports pure functions as ticked.
    if (!pChoices || m_look.Base() != Base())
        return chosen;
    for (const CVirtualFunction& function : m_look.Functions())
        if (IsTicked(pChoices, function))
            chosen.push_back(function);
    return chosen;
}

CBaseMembersFacts CRunModel::BaseFacts() const
{
    return m_look.Base() == Base() ? m_look.BaseFacts() : CBaseMembersFacts();
}
