#include "host/tests/fake_partner.h"

#include "host/tests/fake_framework.h"

namespace fake {
namespace {

class Partner final : public IMOXCommandHandler, public IMessageHandler, public IViewClassPartner {
public:
    explicit Partner(IUnknown* outer) : m_outer(outer) { ++Partners().alive; }
    ~Partner() { --Partners().alive; }

    // The non-delegating IUnknown the factory hands out.
    class Inner final : public IUnknown {
    public:
        explicit Inner(Partner& partner) : m_partner(partner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override
        {
            *object = nullptr;
            const PartnerLog& log = Partners();
            if (iid == IID_IUnknown)
                *object = static_cast<IUnknown*>(this);
            else if (iid == IID_IMOXCommandHandler && log.commandHandler)
                *object = static_cast<IMOXCommandHandler*>(&m_partner);
            else if (iid == IID_IMessageHandler && log.messageHandler)
                *object = static_cast<IMessageHandler*>(&m_partner);
            else if (iid == IID_IViewClassPartner && log.viewClassPartner)
                *object = static_cast<IViewClassPartner*>(&m_partner);
            if (*object == nullptr) return E_NOINTERFACE;
            static_cast<IUnknown*>(*object)->AddRef();
            return S_OK;
        }
        ULONG AddRef() override { return ++m_references; }
        ULONG Release() override
        {
            const ULONG left = --m_references;
            if (left == 0) delete &m_partner;
            return left;
        }

    private:
        Partner& m_partner;
        ULONG m_references = 0;
    };

    Inner inner{*this};

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return m_outer->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return m_outer->AddRef(); }
    ULONG Release() override { return m_outer->Release(); }

    HRESULT FireCommand(ULONG id) override
    {
        Partners().commands.push_back(id);
        return Partners().commandAnswer;
    }
    HRESULT QueryCommandEnable(ULONG id, IMOXCommandEnabler*) override { return FireCommand(id); }
    HRESULT FireEvent(ULONG id, ULONG, LONG, LONG) override { return FireCommand(id); }

    ULONG HandleMessage(IMessage*) override
    {
        ++Partners().messages;
        return Partners().messageAnswer;
    }
    HRESULT AddHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT GetTarget(IMessageHandler** target) override
    {
        *target = nullptr;
        return E_NOTIMPL;
    }
    bool AcceptsMessage(IMessage*) override { return true; }

    HRESULT ActivateView(IDocView2*) override
    {
        ++Partners().activated;
        return S_OK;
    }
    HRESULT Initialise() override
    {
        ++Partners().initialised;
        return S_OK;
    }

private:
    IUnknown* m_outer;
};

IUnknown* NewPartner(IUnknown* outer)
{
    Partner* partner = new Partner(outer);
    partner->inner.AddRef();
    return &partner->inner;
}

}  // namespace

PartnerLog& Partners()
{
    static PartnerLog log;
    return log;
}

HRESULT PartnerFactory::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid == IID_IDocClassPartnerFactory) *object = static_cast<IDocClassPartnerFactory*>(this);
    if (iid == IID_IDocumentPartnerFactory) *object = static_cast<IDocumentPartnerFactory*>(this);
    if (iid == IID_IMOXClassObjectFactory) *object = static_cast<IMOXClassObjectFactory*>(this);
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT PartnerFactory::CreatePartner(IUnknown** partner, IUnknown* outer, ULONG)
{
    *partner = NewPartner(outer);
    return S_OK;
}

HRESULT PartnerFactory::CreatePartner(IUnknown*, IUnknown*, IUnknown* document, ULONG,
                                      IUnknown** partner)
{
    *partner = NewPartner(document);
    return S_OK;
}

HRESULT PartnerFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *object = NewPartner(outer);
    return S_OK;
}

void InstallPartnerFactory()
{
    static PartnerFactory factory;
    FakeFramework& framework = Framework();
    framework.objects[DocClassPartnerFactoryKey] = static_cast<IDocClassPartnerFactory*>(&factory);
    framework.objects[DocumentPartnerFactoryKey] = static_cast<IDocumentPartnerFactory*>(&factory);
    framework.objects[ViewClassPartnerFactoryKey] = static_cast<IMOXClassObjectFactory*>(&factory);
}

}  // namespace fake
