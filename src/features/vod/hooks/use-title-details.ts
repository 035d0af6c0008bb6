import { useEffect, useState } from 'react'
import type { XtreamCredentials } from '@/domain/channel'

type DetailRequest<D> = (server: string, username: string, password: string, id: string) => Promise<D>

/**
 * The provider's details of one title, asked for again whenever the account or the title changes.
 * Only the latest request counts: a reply that arrives after the screen moved on is dropped, and a
 * failed one leaves the screen without details.
 */
export function useTitleDetails<D>(request: DetailRequest<D>, credentials: XtreamCredentials, id: string) {
  const { server, username, password } = credentials
  const [result, setResult] = useState<{ for: readonly string[]; details: D | null } | null>(null)

  useEffect(() => {
    let current = true
    const asked = [server, username, password, id] as const
    const settle = (details: D | null) => {
      if (current) setResult({ for: asked, details })
    }
    request(server, username, password, id).then(settle, () => settle(null))
    return () => {
      current = false
    }
  }, [request, server, username, password, id])

  const settled = result !== null && [server, username, password, id].every((value, i) => result.for[i] === value)
  return { details: settled ? result.details : null, loading: !settled }
}
