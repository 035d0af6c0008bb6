import { readJobBody, runCatalogueJob } from './catalogue-jobs'
import type { CatalogueReply, CatalogueRequest } from './catalogue-messages'

// Reading, decoding, parsing and mapping a provider's list run here, off the page's thread: a list
// of a million entries takes seconds, and the page hands back each piece as a task of its own.
const reply = (message: CatalogueReply, transfer: Transferable[] = []) => self.postMessage(message, { transfer })

const textOf = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure))

self.onmessage = async (event: MessageEvent<CatalogueRequest>) => {
  const { id, job } = event.data
  let body
  try {
    body = await readJobBody(job.body)
  } catch (failure) {
    return reply({ id, kind: 'failed', message: textOf(failure), unreadBody: true })
  }
  try {
    const extras = runCatalogueJob({ ...job, body }, (items) =>
      reply({ id, kind: 'items', json: JSON.stringify(items) }),
    )
    reply({ id, kind: 'done', extras }, extras.order ? [extras.order.buffer] : [])
  } catch (failure) {
    reply({ id, kind: 'failed', message: textOf(failure) })
  }
}
