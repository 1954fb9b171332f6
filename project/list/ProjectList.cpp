#include "ProjectList.h"

namespace camlyn {

void ProjectList::add(std::string path, bool quiet)
{
    m_items.push_back({std::move(path)});
    m_selected = count() - 1;
    if (!quiet)
        m_modified = true;
}

void ProjectList::removeAll()
{
    if (!m_items.empty())
        m_modified = true;
    m_items.clear();
    m_selected = -1;
}

} // namespace camlyn
