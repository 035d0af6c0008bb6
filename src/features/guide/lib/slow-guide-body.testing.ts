import type { GuideBody } from './guide-body'

/**
 * A guide of `count` programmes on three channels (every other one with a description), in pieces
 * of a thousand with a pause between pieces as a slow download has; `tail` ends the document.
 */
export function slowGuideBody(count: number, tail = '</tv>'): GuideBody {
  const encoder = new TextEncoder()
  let first = -1
  const stream = new ReadableStream<Uint8Array>({
    async pull(controller) {
      if (first === -1) controller.enqueue(encoder.encode('<?xml version="1.0"?><tv>'))
      else if (first >= count) {
        controller.enqueue(encoder.encode(tail))
        return controller.close()
      } else {
        let piece = ''
        for (let index = first; index < Math.min(first + 1000, count); index += 1)
          piece +=
            `<programme start="${20240101000000 + index}" stop="${20240101000001 + index}" channel="ch${index % 3}">` +
            `<title>Show ${index}</title>${index % 2 ? `<desc>Part ${index}</desc>` : ''}</programme>`
        controller.enqueue(encoder.encode(piece))
        await new Promise((resolve) => setTimeout(resolve, 5))
      }
      first = first === -1 ? 0 : first + 1000
    },
  })
  return { stream, contentType: 'text/xml' }
}
