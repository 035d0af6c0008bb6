import { answerCatalogueRequest, dropPacking } from './catalogue-jobs'
import { engineForm, type CataloguePackingDrop, type CatalogueRequest } from './catalogue-messages'

// Reading, decoding, parsing and mapping a provider's list run here, off the page's thread: a list
// of a million entries takes seconds, and the page hands back each piece as a task of its own.
const form = engineForm()
self.onmessage = (event: MessageEvent<CatalogueRequest | CataloguePackingDrop>) => {
  const message = event.data
  if ('drop' in message) dropPacking(message.drop)
  else void answerCatalogueRequest(message, form, (reply, transfer) => self.postMessage(reply, { transfer }))
}
