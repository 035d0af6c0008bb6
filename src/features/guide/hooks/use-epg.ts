// Stand-in until the guide lands: no programmes yet, so the data version never moves.
export function useEpg(_epgUrl: string | undefined): { epgVersion: number } {
  return { epgVersion: 0 }
}
