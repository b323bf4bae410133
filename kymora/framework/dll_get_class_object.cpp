/*
 * Answers requests for CLSID_MOXFrameWork through the framework class object's QueryInterface;
 * other class ids are refused with *object already null.
 */
#include "foundation/mox_framework_loader.h"
#include "kymora/framework/framework.h"
#include "kymora/framework/framework_class_object.h"

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_MOXFrameWork) return CLASS_E_CLASSNOTAVAILABLE;
    return kymora::framework::framework_class_object()->QueryInterface(iid, object);
}
