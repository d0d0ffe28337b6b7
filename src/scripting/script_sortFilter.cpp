// sortBodies, filterBodies and their siblings: the order and the choice are
// script functions, which may be inconsistent, throw, or be cancelled.
#include "scripting/script_itemOperations.h"

#include "scripting/script_itemOperations_handles.h"
#include "scripting/waiting.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

using namespace AngelScript;

namespace {

void require(int r)
{
    assert(r >= 0 && "r >= 0");
    (void)r;
}

void abortWhenCancelled(asIScriptContext* context, void*)
{
    if (scriptCancelRequested())
        context->Abort();
}

// Calls a script function from a native, nested in the context that called
// the native: its state is pushed once for all calls, so thousands of calls
// make no new contexts, and the job's line callback (its Cancel) reaches the
// calls too. A call that throws answers the failure answer. Once a call is
// aborted, or the job is cancelled, no further call runs (each answers the
// failure answer) and the calling script stops when the native returns.
class NestedCallback
{
public:
    NestedCallback(asIScriptFunction* function, bool failureAnswer)
        : m_function(function)
        , m_failureAnswer(failureAnswer)
    {
        m_context = asGetActiveContext();
        if (m_context && m_context->GetEngine() == function->GetEngine() && m_context->PushState() >= 0)
            return;
        m_context = function->GetEngine()->CreateContext();
        m_ownContext = true;
        m_context->SetLineCallback(asFUNCTION(abortWhenCancelled), nullptr, asCALL_CDECL);
    }

    ~NestedCallback()
    {
        if (m_ownContext) {
            m_context->Release();
        } else {
            require(m_context->PopState());
            if (m_stopped)
                m_context->Abort();
        }
        m_function->Release();
    }

    NestedCallback(const NestedCallback&) = delete;
    NestedCallback& operator=(const NestedCallback&) = delete;

    // The arguments are handles, which the called function receives as copies.
    bool operator()(void* first, void* second = nullptr)
    {
        if (!m_stopped && scriptCancelRequested())
            m_stopped = true;
        if (m_stopped)
            return m_failureAnswer;
        require(m_context->Prepare(m_function));
        require(m_context->SetArgObject(0, first));
        if (second)
            require(m_context->SetArgObject(1, second));
        const int state = m_context->Execute();
        if (state == asEXECUTION_FINISHED)
            return m_context->GetReturnByte() != 0;
        if (state != asEXECUTION_EXCEPTION) {
            m_stopped = true;
            if (state == asEXECUTION_SUSPENDED)
                m_context->Abort();
        }
        return m_failureAnswer;
    }

private:
    asIScriptFunction* m_function;
    asIScriptContext* m_context;
    bool m_ownContext = false;
    bool m_stopped = false;
    bool m_failureAnswer;
};

// A bottom-up merge sort of the order: it asks before(later, earlier) only,
// reads and writes inside the lists whatever before answers, and ends with a
// permutation, so an inconsistent comparison gives some order and no harm.
template <typename Before>
void mergeSort(std::vector<uint32_t>& order, Before before)
{
    const size_t n = order.size();
    std::vector<uint32_t> merged(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t low = 0; low < n; low += 2 * width) {
            const size_t middle = std::min(low + width, n);
            const size_t high = std::min(middle + width, n);
            size_t i = low, j = middle, k = low;
            while (i < middle && j < high)
                merged[k++] = before(order[j], order[i]) ? order[j++] : order[i++];
            while (i < middle)
                merged[k++] = order[i++];
            while (j < high)
                merged[k++] = order[j++];
        }
        order.swap(merged);
    }
}

// The handle of the element's item as it is now (valid, cached values).
template <typename Handle>
Handle fresh(Handle handle)
{
    handle.updatePODAttributes();
    return handle;
}

template <typename Handle>
CScriptArray* freshArray(const std::vector<Handle>& list, const std::vector<uint32_t>& order)
{
    CScriptArray* result = newScriptArray(HandleKind<Handle>::s_array, (unsigned)order.size());
    for (size_t i = 0; i < order.size(); i++)
        *static_cast<Handle*>(result->At((asUINT)i)) = fresh(list[order[i]]);
    return result;
}

// The elements as they came; a callback may change the script's array.
template <typename Handle>
std::vector<Handle> elementsOf(const CScriptArray& input)
{
    std::vector<Handle> list(input.GetSize());
    for (asUINT i = 0; i < input.GetSize(); i++)
        list[i] = *static_cast<const Handle*>(input.At(i));
    return list;
}

template <typename Handle>
CScriptArray* sortHandles(const CScriptArray& input, asIScriptFunction* before)
{
    scriptDocument();
    if (!before || input.GetSize() == 0) {
        if (before)
            before->Release();
        return newScriptArray(HandleKind<Handle>::s_array, 0);
    }
    const std::vector<Handle> list = elementsOf<Handle>(input);
    std::vector<uint32_t> order(list.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = (uint32_t)i;
    {
        NestedCallback comesBefore(before, true);
        mergeSort(order, [&](uint32_t a, uint32_t b) {
            Handle first = fresh(list[a]);
            Handle second = fresh(list[b]);
            return comesBefore(&first, &second);
        });
    }
    return freshArray(list, order);
}

template <typename Handle>
CScriptArray* filterHandles(const CScriptArray& input, asIScriptFunction* keep)
{
    scriptDocument();
    if (!keep || input.GetSize() == 0) {
        if (keep)
            keep->Release();
        return newScriptArray(HandleKind<Handle>::s_array, 0);
    }
    const std::vector<Handle> list = elementsOf<Handle>(input);
    std::vector<uint32_t> kept;
    {
        NestedCallback keeps(keep, true);
        for (size_t i = 0; i < list.size(); i++) {
            Handle element = fresh(list[i]);
            if (keeps(&element))
                kept.push_back((uint32_t)i);
        }
    }
    return freshArray(list, kept);
}

} // namespace

CScriptArray* sort_bodies(const CScriptArray& bodies, asIScriptFunction* before) { return sortHandles<redezozuvi_body>(bodies, before); }
CScriptArray* filter_bodies(const CScriptArray& bodies, asIScriptFunction* keep) { return filterHandles<redezozuvi_body>(bodies, keep); }
CScriptArray* sort_fixtures(const CScriptArray& fixtures, asIScriptFunction* before) { return sortHandles<redezozuvi_fixture>(fixtures, before); }
CScriptArray* filter_fixtures(const CScriptArray& fixtures, asIScriptFunction* keep) { return filterHandles<redezozuvi_fixture>(fixtures, keep); }
CScriptArray* sort_joints(const CScriptArray& joints, asIScriptFunction* before) { return sortHandles<redezozuvi_joint>(joints, before); }
CScriptArray* filter_joints(const CScriptArray& joints, asIScriptFunction* keep) { return filterHandles<redezozuvi_joint>(joints, keep); }
CScriptArray* sort_images(const CScriptArray& images, asIScriptFunction* before) { return sortHandles<redezozuvi_image>(images, before); }
CScriptArray* filter_images(const CScriptArray& images, asIScriptFunction* keep) { return filterHandles<redezozuvi_image>(images, keep); }
CScriptArray* sort_samplers(const CScriptArray& samplers, asIScriptFunction* before) { return sortHandles<redezozuvi_sampler>(samplers, before); }
CScriptArray* filter_samplers(const CScriptArray& samplers, asIScriptFunction* keep) { return filterHandles<redezozuvi_sampler>(samplers, keep); }
CScriptArray* sort_objects(const CScriptArray& objects, asIScriptFunction* before) { return sortHandles<redezozuvi_object>(objects, before); }
CScriptArray* filter_objects(const CScriptArray& objects, asIScriptFunction* keep) { return filterHandles<redezozuvi_object>(objects, keep); }
CScriptArray* sort_vertices(const CScriptArray& vertices, asIScriptFunction* before) { return sortHandles<redezozuvi_vertex>(vertices, before); }
CScriptArray* filter_vertices(const CScriptArray& vertices, asIScriptFunction* keep) { return filterHandles<redezozuvi_vertex>(vertices, keep); }
