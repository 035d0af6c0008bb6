import { GuideImport } from './guide-import'
import type { GuideReply, GuideRequest } from './guide-messages'

// The parse and the store run here, off the page's thread, with the worker's own database connection.
let guide: GuideImport | undefined
let failed = false

const reply = (message: GuideReply) => self.postMessage(message)

function fail(failure: unknown): void {
  failed = true
  reply({ kind: 'failed', message: failure instanceof Error ? failure.message : String(failure) })
}

self.onmessage = (event: MessageEvent<GuideRequest>) => {
  const request = event.data
  if (failed) return
  try {
    switch (request.kind) {
      case 'start':
        guide = new GuideImport(request.contentType)
        break
      case 'bytes':
        guide!.pushBytes(request.bytes)
        reply({ kind: 'ack' })
        break
      case 'text':
        guide!.pushText(request.text)
        reply({ kind: 'ack' })
        break
      case 'end':
        reply({ kind: 'parsed', count: guide!.finish() })
        break
      case 'store':
        guide!.store(request.epgUrl).then(() => reply({ kind: 'stored' }), fail)
        break
    }
  } catch (failure) {
    fail(failure)
  }
}
