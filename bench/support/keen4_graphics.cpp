#include "keen4_graphics.h"

#include "test_support.h"

std::shared_ptr<TEGAGraphReader> OpenKeen4Graphics() {
    static std::shared_ptr<TEGAGraphReader> reader = [] {
        auto r = std::make_shared<TEGAGraphReader>();
        r->head = LoadEGAHead(Source(DataPath("keen4-files/EGAHEAD.CK4")), 0);
        r->dict = LoadHuffTree(Source(DataPath("keen4-files/EGADICT.CK4")));
        r->info = LoadGraphicsInfo(Source(DataPath("keen4-files/GFXINFOE.CK4")));
        r->in = FileStream::Open(DataPath("keen4-files/EGAGRAPH.CK4"), OpenMode::Read);
        LogCapture log;
        r->Init(0, 1, 2);
        return r;
    }();
    return reader;
}
