import { GuideBodyReader } from './guide-body-client'
import { GuideImport } from './guide-import'
import type { GuideReply, GuideRequest } from './guide-messages'
import { GuideWriterClient } from './guide-writer-client'

// The parse runs here, off the page's thread; the body's read and the writes each in a worker of their own.
let guide: GuideImport | undefined
let failed = false
// The body's reader loads with this worker, while the page asks for the guide's head.
const bodyReader = new GuideBodyReader()

const reply = (message: GuideReply) => self.postMessage(message)

function fail(failure: unknown): void {
  if (failed) return
  failed = true
  reply({ kind: 'failed', message: failure instanceof Error ? failure.message : String(failure) })
}

// Removes what an unfinished import wrote (nothing once it is stored) and ends the body's transfer,
// then the worker: its writer and body reader close themselves once done, not cut off by its close.
function discard(): void {
  void Promise.all([guide?.dispose(), bodyReader.cancel()]).finally(() => self.close())
}

self.onmessage = (event: MessageEvent<GuideRequest>) => {
  const request = event.data
  if (request.kind === 'discard') return discard()
  if (failed) return
  switch (request.kind) {
    case 'start':
      guide = new GuideImport(request.maxProgrammes, new GuideWriterClient(), bodyReader)
      break
    case 'parse':
      guide!.parse(request.body, request.maxBytes).then((count) => reply({ kind: 'parsed', count }), fail)
      break
    case 'store':
      guide!.store(request.epgUrl).then((stored) => reply({ kind: 'stored', superseded: !stored }), fail)
      break
  }
}
